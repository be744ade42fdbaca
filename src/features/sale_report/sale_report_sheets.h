#pragma once

#include "core/platform/share_service.h"
#include "core/platform/url_launcher.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QDate>
#include <QUrl>
#include <QWidget>
#include <memory>

class BusyButton;
class QLineEdit;

// One action of an export sheet: a leading icon, the title and, when set, a small red badge
// after it ("NEW").
class ExportOptionTile : public QAbstractButton
{
    Q_OBJECT
public:
    ExportOptionTile(const QString &title, const QString &iconName, const QString &badge = {},
                     QWidget *parent = nullptr);

    QString badge() const { return m_badge; }
    QSize sizeHint() const override { return {260, 52}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_icon;
    QString m_badge;
};

struct ExportOption
{
    QString title;
    QString icon;
    QString badge;
};

// Opens a sheet of export options over the anchor's window. A tap on an option closes the sheet
// first and then completes with the option's index, so what the option does (a snack bar, a
// dialog) shows over the report; -1 when the sheet was closed without a choice.
QCoro::Task<int> execExportOptions(QWidget *anchor, const QString &title, const QString &objectName,
                                   const QList<ExportOption> &options);

// The form of the "Share Reports with your CA" sheet: the CA's name, e-mail and WhatsApp number,
// "Cancel" and "Send". Send opens a chat with the number carrying a short message (or, with an
// e-mail address alone, a mail to it) and shares the GST PDF. A failed share shows its text and
// keeps the form, so the user can send again.
class ShareWithCaForm : public QWidget
{
    Q_OBJECT
public:
    ShareWithCaForm(FileContent pdf, QString fileName, QDate from, QDate to, std::shared_ptr<UrlLauncher> launcher,
                    std::shared_ptr<ShareService> share, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *phoneField() const { return m_phone; }
    BusyButton *sendButton() const { return m_send; }
    bool isSending() const { return m_sending; }
    // Something is typed into a field: closing the sheet asks before throwing it away.
    bool hasTypedInput() const;

    QCoro::Task<> send();

    // "Hi <name or CA>,\nPlease find the sale report attached.\n\nRegards"
    static QString message(const QString &caName);
    // The chat link for a number as typed ("+91 98765-43210"); none when it holds no digit.
    static std::optional<QUrl> chatLink(const QString &phone, const QString &caName);
    // "mailto:<address>?subject=Sale%20Report%20<from>%20to%20<to>&body=<message>". The address
    // is encoded, so a "?" or "&" typed into it cannot add fields (recipients, attachments) to the mail.
    static QUrl mailLink(const QString &address, const QDate &from, const QDate &to, const QString &caName);

signals:
    // The PDF was handed over: the sheet closes.
    void sent();
    void cancelled();

private:
    FileContent m_pdf;
    QString m_fileName;
    QDate m_from;
    QDate m_to;
    std::shared_ptr<UrlLauncher> m_launcher;
    std::shared_ptr<ShareService> m_share;
    QLineEdit *m_name;
    QLineEdit *m_email;
    QLineEdit *m_phone;
    BusyButton *m_send;
    bool m_sending = false;
};
