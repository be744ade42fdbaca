/*
 * Builds the update offer from the fetched info: a version line, a message, optional release
 * notes, a notice when the link is missing, then the buttons. A forced update cannot be dismissed
 * and has no Later button. update() marks the dialog busy, hands the address to the URL launcher,
 * and clears the busy state only if the dialog is still open afterwards.
 */
#include "shared/widgets/app_update_dialog.h"

#include "shared/widgets/busy_button.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QCoroSignal>
#include <QLabel>
#include <QVBoxLayout>

AppUpdateDialog::AppUpdateDialog(QWidget *anchor, const AppUpdateInfo &info, std::shared_ptr<UrlLauncher> urlLauncher)
    : OverlayDialog(anchor, tr("Update Available"), QStringLiteral("system_update")),
      m_updateUrl(AppUpdateService::isWebAddress(info.updateUrl) ? info.updateUrl : QString()),
      m_force(info.forceUpdate),
      m_urlLauncher(std::move(urlLauncher))
{
    setObjectName(QStringLiteral("updateDialog"));
    setDismissible(!m_force);
    addText(QStringLiteral("BrookQvale v") + info.version + QStringLiteral(" is ready."));
    addText(m_force ? tr("Please update to continue using the app.")
                    : tr("Update now to get the latest fixes and improvements."));
    if (!info.releaseNotes.isEmpty()) {
        auto *notes = new PlainLabel(info.releaseNotes, panel());
        notes->setObjectName(QStringLiteral("releaseNotes"));
        notes->setWordWrap(true);
        notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ThemeRole::set(notes, QStringLiteral("callout"));
        bodyLayout()->addWidget(notes);
    }
    if (m_updateUrl.isEmpty()) {
        QLabel *missing = addText(tr("Download link is not configured. Please contact support."));
        missing->setObjectName(QStringLiteral("missingLink"));
        ThemeRole::setTone(missing, Tone::Danger);
    }
    // m_later stays null for a forced update, which setOpening checks.
    if (!m_force)
        m_later = addCloseButton(tr("Later"));
    m_update = addButton(tr("Update Now"), Filled, QStringLiteral("download"));
    m_update->setEnabled(!m_updateUrl.isEmpty());
    connect(m_update, &QPushButton::clicked, this, &AppUpdateDialog::update);
}

void AppUpdateDialog::setOpening(bool opening)
{
    m_opening = opening;
    m_update->setBusy(opening, tr("Opening..."));
    if (m_later)
        m_later->setEnabled(!opening);
}

void AppUpdateDialog::update()
{
    // Ignores a press while an earlier one is still opening and whenever there is no address.
    if (m_updateUrl.isEmpty() || m_opening)
        return;
    setOpening(true);
    const QUrl url(m_updateUrl);
    openExternal(m_urlLauncher.get(), url);
    // The dialog may have closed during openExternal, and the busy state is reset only if it is
    // still open.
    if (isOpen())
        setOpening(false);
}
