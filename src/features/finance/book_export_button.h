#pragma once

class ExportMenuButton;
class QWidget;

// The Export menu of the finance book screens' app bars: "Export" in ink on a light grey with a
// share icon, and the entries Print ("print"), PDF / Share ("pdf") and Excel CSV ("csv"). The
// screen connects triggered() and adds it to its bar.
ExportMenuButton *newBookExportButton(QWidget *parent = nullptr);
