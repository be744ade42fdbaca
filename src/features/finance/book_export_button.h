#pragma once

#include "core/api/pos_api.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_exporter.h"

#include <QDateTime>
#include <QPointer>
#include <type_traits>

class QWidget;

// The Export menu of the finance book screens' app bars: "Export" in ink on a light grey with a
// share icon, and the entries Print ("print"), PDF / Share ("pdf") and Excel CSV ("csv").
ReportExports bookExports();
// That menu for a bar without a report scaffold; the screen connects triggered() and adds it.
ExportMenuButton *newBookExportButton(QWidget *parent = nullptr);

// Runs one export of a book the state has begun (what: its query, as loaded): every row of the
// period fetched through the state's exportRows, then the CSV or PDF (named name.csv, name.pdf)
// made of them off the window's thread. The state's export ends when it is done, unless the
// state has gone meanwhile.
template<typename Row, typename State, typename What>
QCoro::Task<>
runBookExport(const ReportExporter &exporter, State *state, QString kind, QString name, What what,
              std::function<QString(const QList<Row> &)> csv,
              std::function<QByteArray(const std::type_identity_t<What> &, const QList<Row> &, const QDateTime &)> pdf)
{
    QPointer<State> alive(state);
    const PosApi api = state->api();
    const Session session = state->session();
    const QDateTime now = state->now();
    const std::function<QCoro::Task<QList<Row>>()> rows = [api, session, what] {
        return State::exportRows(api, session, what);
    };
    co_await exporter.run(kind, ReportExporter::csvFromRows<Row>(rows, std::move(csv)), name + QStringLiteral(".csv"),
                          ReportExporter::fromRows<Row>(rows,
                                                        [what, now, pdf = std::move(pdf)](const QList<Row> &r) {
                                                            return pdf(what, r, now);
                                                        }),
                          name + QStringLiteral(".pdf"));
    if (alive)
        alive->endExport();
}
