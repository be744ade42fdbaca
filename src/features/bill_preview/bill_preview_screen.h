#pragma once

#include "nav/route_args.h"
#include "core/printing/printer_config.h"
#include "core/printing/printer_prefs.h"
#include "core/printing/receipt_bill.h"
#include "core/printing/receipt_printer.h"
#include "core/models/cart_models.h"
#include "core/models/date_time.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "features/bill_preview/bill_preview_screen_state.h"
#include "features/bill_preview/thermal_text_preview.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppBar;
class QPushButton;
class QBuffer;
class QPdfDocument;
class QPdfView;
class QStackedLayout;

// Shows a bill the way the saved printer will put it on paper (the receipt's own text for a
// thermal printer or a roll, else the PDF bill) with Print, PDF and Image actions. Opened as a
// page over the billing screen, the sale detail and the printer setup; returns nothing.
class BillPreviewScreen : public QWidget
{
    Q_OBJECT
public:
    explicit BillPreviewScreen(BillPreviewArgs args, Platform platform, QWidget *parent = nullptr);
    ~BillPreviewScreen() override;

    BillPreviewScreenState *state() const { return m_state; }
    // The on-screen thermal strip (null until shown), the PDF viewer (null unless shown).
    ThermalTextPreview *thermalPreview() const { return m_thermal; }
    QPdfView *pdfView() const { return m_pdfView; }
    QPushButton *printButton() const { return m_printButton; }
    QPushButton *pdfButton() const { return m_pdfButton; }
    QPushButton *imageButton() const { return m_imageButton; }

private:
    void buildPage();
    QCoro::Task<> showPreview();
    void updateButtons();

    BillPreviewScreenState *m_state;
    AppBar *m_appBar = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_previewArea = nullptr;
    ThermalTextPreview *m_thermal = nullptr;
    QPdfView *m_pdfView = nullptr;
    QPdfDocument *m_pdfDocument = nullptr;
    QBuffer *m_pdfBuffer = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_pdfButton = nullptr;
    QPushButton *m_imageButton = nullptr;
    // The action button that had the focus when the actions were switched off for a print, a
    // PDF or a picture: it takes the focus again when they come back.
    QPointer<QWidget> m_focusBeforeBusy;
};
