/*
 * Keeps a number field's zero selected when the field takes the focus, so that typing replaces it.
 * ZeroField::selectOnFocus attaches a ZeroSelector, parented to the field so it is deleted with
 * it, which watches the field's FocusIn events and selects all of a zero reading; after a mouse
 * focus it selects again from a queued call, once the click has placed the cursor.
 */
#include "shared/widgets/zero_field.h"

#include "core/utils/number_input.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

class ZeroSelector : public QObject
{
public:
    explicit ZeroSelector(QLineEdit *field)
        : QObject(field),
          m_field(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || event->type() != QEvent::FocusIn)
            return false;
        const NumberReading reading = readNumberInput(m_field->text());
        // An unreadable or empty field, or any figure other than zero, returns early and keeps
        // Qt's own cursor placement.
        if (!reading.ok() || reading.empty || *reading.value != 0.0)
            return false;
        m_field->selectAll();
        // A click places the cursor after the focus came: the selection is made again once the
        // click has been handled.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
            // The QPointer lets the queued call skip a field deleted before it runs, and hasFocus
            // skips one that lost the focus meanwhile.
            QPointer<QLineEdit> field = m_field;
            QMetaObject::invokeMethod(
                m_field,
                [field] {
                    if (field && field->hasFocus())
                        field->selectAll();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QLineEdit *m_field;
};

} // namespace

void ZeroField::selectOnFocus(QLineEdit *field)
{
    if (field)
        new ZeroSelector(field);
}
