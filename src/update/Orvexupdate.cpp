// The update check: download at most once per weekday, parse, test and compare.
#include "update/Orvexupdate.h"

#include "common/Exceptions.h"
#include "platform/Clock.h"
#include "platform/HttpFetcher.h"
#include "platform/MessageService.h"
#include "ui/DialogLaunch.h"
#include "update/Orvexupdateform.h"

#include <QWidget>

namespace {

const std::string Caption = "Fehler bei der Update-Prüfung";

} // namespace

TOrvexUpdate::TOrvexUpdate(QWidget* owner, const UpdateServices& services)
    : QObject(owner), ownerComponent(owner), m_services(services)
{
    setObjectName(QStringLiteral("OrvexUpdate1"));
}

TOrvexUpdate::~TOrvexUpdate() = default;

InstalledVersion TOrvexUpdate::installed() const
{
    return {mainVersion, subVersion, betaVersion, alphaVersion};
}

void TOrvexUpdate::manualUpdateSearch()
{
    // Created inside the guarded step: a failure to create it is shown like one in showing.
    DialogLaunch::showingFailures([this] {
        const auto wizard = std::make_unique<TOrvexUpdateForm>(ownerComponent, this, m_services);
        wizard->exec();
    });
}

bool TOrvexUpdate::searchProgramUpdate()
{
    m_checking = true;
    m_abortRequested = false;
    m_lastOutcome = CheckOutcome::Failed;
    bool newer = false;
    try {
        newer = runCheck();
    } catch (...) {
        m_checking = false;
        throw;
    }
    m_checking = false;
    return newer;
}

void TOrvexUpdate::abortCheck()
{
    if (m_checking) {
        m_abortRequested = true;
        m_services.http.cancel();
    }
}

bool TOrvexUpdate::runCheck()
{
    const std::tm now = m_services.clock->localNow();
    if (downloadDue(lastCheckTime, now)) {
        const HttpResponse response = m_services.http.get(Address, "WebData");
        if (m_abortRequested || response.outcome == HttpResponse::Outcome::Cancelled) {
            // The user ended the wait: no box, and the next check asks again.
            m_lastOutcome = CheckOutcome::Aborted;
            return false;
        }
        switch (response.outcome) {
        case HttpResponse::Outcome::ConnectionFailed:
        case HttpResponse::Outcome::Cancelled:
            WebData1CollectError(this, 0, -1);
            return false;
        case HttpResponse::Outcome::HttpError:
            WebData1CollectError(this, 0, response.status);
            return false;
        case HttpResponse::Outcome::Body:
            break;
        }
        const std::optional<std::string> delivered = extractUpdateEnvelope(response.body);
        if (!delivered || delivered->empty()) {
            // A body without the envelope (a portal's login page, an error page sent as
            // success) is a failed check, never an answer.
            showInvalidData();
            return false;
        }
        lastCheckTime = m_services.clock->localNow();
        parseUpdateInfo(*delivered, VersionKey(installed()), *this);
        if (!holdsValidData(*this)) {
            // Invalid data is not kept as this weekday's answer: the next check asks again.
            lastCheckTime.reset();
            showInvalidData();
            return false;
        }
    }
    const bool newer = differsFromInstalled(installed(), *this);
    m_lastOutcome = newer ? CheckOutcome::Newer : CheckOutcome::Current;
    return newer;
}

void TOrvexUpdate::showInvalidData()
{
    m_services.messages.showMessage(
        Caption,
        "Fehler beim Laden der Daten (Server gefunden, jedoch keine gültigen Daten erhalten).",
        MessageIcon::Warning);
}

void TOrvexUpdate::WebData1CollectError(QObject*, int32_t, int32_t)
{
    m_services.messages.showMessage(Caption, "Fehler beim Verbinden mit dem Server.",
                                    MessageIcon::Warning);
}
