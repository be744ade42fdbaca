#include "shared/widgets/save_hold.h"

#include "core/state/form_save_state.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/window_overlay.h"

#include <QPointer>
#include <QTimer>

namespace SaveHold {

QString text(AfterAnswer after)
{
    return after == AfterAnswer::Closes ? QStringLiteral("Still saving: the form closes when the server answers.")
                                        : QStringLiteral("Still saving: the page can be left when the server answers.");
}

void tell(QWidget *form, std::function<bool()> stillSaving, AfterAnswer after)
{
    if (!form)
        return;
    const QString words = text(after);
    if (SnackBar *shown = SnackBar::current(form); shown && shown->text() == words)
        return;
    SnackBar *bar = SnackBar::show(form, words);
    // The hold ends with the server's answer, which no signal common to every form tells: the
    // message looks a few times a second, and goes at once with an overlay that closes.
    const QPointer<QWidget> guard(form);
    auto *watch = new QTimer(bar);
    watch->setInterval(50);
    QObject::connect(watch, &QTimer::timeout, bar, [bar, guard, stillSaving = std::move(stillSaving)] {
        if (!guard || !stillSaving())
            bar->dismiss();
    });
    if (auto *overlay = qobject_cast<WindowOverlay *>(form))
        QObject::connect(overlay, &WindowOverlay::closed, bar, &SnackBar::dismiss);
    watch->start();
}

void bind(WindowOverlay *overlay, FormSaveState *save)
{
    const QPointer<FormSaveState> state(save);
    overlay->setSaveRunningCheck([state] { return state && state->isSaving(); });
    overlay->setUnansweredSaveText([state] { return state ? state->unansweredText() : QString(); });
}

} // namespace SaveHold
