#pragma once

#include "nav/router.h"
#include "closed_port.h"
#include "core/printing/printer_prefs.h"
#include "core/platform/preference_store.h"
#include "shared/widgets/snack_bar.h"
#include "sync_wait.h"

#include <QAbstractButton>
#include <QtTest>
#include <memory>

// Shared by the printing screens' tests: a window with a router for pages, a fresh in-memory
// preference store, and a saved printer written the way the printer setup writes it.
namespace printtest {

inline std::shared_ptr<MemoryPreferenceStore> freshPrefs()
{
    auto store = std::make_shared<MemoryPreferenceStore>();
    PreferenceStore::setInstance(store);
    return store;
}

// Stores a printer on this computer only (company 0 sends nothing to the server).
inline void savePrinter(PaperSize paper, PrintMode mode, PrinterSaveOptions options = {},
                        std::optional<QString> mac = std::nullopt)
{
    syncWait(PrinterPrefs::save(PosApi(closedServerUrl()), 0, mac, std::nullopt, paper, mode, options));
}

struct PageHost
{
    QWidget window;
    Router *router;

    explicit PageHost(int width = 900, int height = 760)
        : router(new Router(&window))
    {
        window.resize(width, height);
        router->resize(width, height);
        window.show();
    }

    template<class T>
    T *push(T *page)
    {
        router->pushPage(page);
        return page;
    }
    QWidget *top() const { return router->currentPage(); }
};

inline QString snackText(QWidget *anchor)
{
    SnackBar *bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

inline void click(QWidget *w)
{
    QVERIFY2(w, "nothing to click");
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->click();
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

} // namespace printtest
