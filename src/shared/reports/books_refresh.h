#pragma once

#include <functional>

class PagedReportBase;
class QWidget;

// Shows a report as the books hold it whenever its screen comes back into view. When the server
// accepted a voucher while the screen lay under another page (the bill it opened and the return
// made from there, a payment edited in a preview), the screen loads page 1 again as it is shown,
// through its own load (load), so with its filters, period and search as they stand. The load runs
// in place: the rows shown stay until the new ones come, and the reader is left where they were
// (a page's header, each scrolling area's offset). In the report's list the current row stays on
// its record and the first row in view stays where it was on screen, wherever the new rows put
// them (by their row keys; rows without one keep their positions); a place deeper than page 1
// reaches is returned to once further pages, asked for as scrolling there would, bring it, never
// more pages than were loaded before and one more. Nothing is asked when nothing changed, nor
// when the screen has loaded again since the change. A screen in view when the books change under
// a form or sheet laid over it loads again in the same way once the last one has closed, unless it
// has loaded since (after a save the server answered, the lists that save in view load again on
// their own): a save whose reply was lost, which may be stored, is listed as the form closes. A
// screen in view with nothing over it is left to itself.
//
//     refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });
void refreshWhenBooksChanged(QWidget *screen, PagedReportBase *report, std::function<void()> load);
