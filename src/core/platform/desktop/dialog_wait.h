#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

// Shows a dialog (window-modal over its parent) and waits, without a nested event loop,
// until it closes; returns its result code. The caller owns the dialog (see DialogHolder).
QCoro::Task<int> waitForDialog(QDialog *dialog);

// Deletes the dialog when the waiting step ends, unless its parent window has deleted it already.
template<class D>
class DialogHolder
{
public:
    explicit DialogHolder(D *dialog)
        : m_dialog(dialog)
    {}
    ~DialogHolder() { delete m_dialog.data(); }
    DialogHolder(const DialogHolder &) = delete;
    DialogHolder &operator=(const DialogHolder &) = delete;
    D *operator->() const { return m_dialog.data(); }
    D *get() const { return m_dialog.data(); }

private:
    QPointer<D> m_dialog;
};
