#include "core/api/books_changed.h"

BooksChanged *BooksChanged::instance()
{
    static BooksChanged *notice = new BooksChanged;
    return notice;
}

void BooksChanged::raise()
{
    emit instance()->changed();
}
