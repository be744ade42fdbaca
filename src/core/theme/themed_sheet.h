#pragma once

#include <QString>

// A one-off style sheet written with the theme's token names in place of colours ("color: @ink;
// border: 1px solid @border;"): each @name is replaced by that token's colour, so that a sheet
// that has to stay still draws in the theme's palette. Names: the tokens of AppColors.
QString themedSheet(const QString &sheet);
