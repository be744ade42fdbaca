#pragma once

#include "features/bill_preview/thermal_preview_data.h"

#include <QString>
#include <QWidget>

// The receipt's lines as a strip of white paper on a grey desk, scrolling vertically. The sheet
// is centred and scaled down (never below 160 pixels, never up) when the room is narrower.
class ThermalTextPreview : public QWidget
{
    Q_OBJECT
public:
    explicit ThermalTextPreview(ThermalPreviewData data, QWidget *parent = nullptr);

    const ThermalPreviewData &data() const { return m_data; }
    // The lines as plain text, one a line: what a screen reader reads of the preview.
    QString text() const;
    double lineWidth() const;
    double paperWidth() const;
    // The sheet's drawn width now (after any scaling to the room).
    double shownPaperWidth() const;

private:
    class Sheet;
    ThermalPreviewData m_data;
    Sheet *m_sheet;
};
