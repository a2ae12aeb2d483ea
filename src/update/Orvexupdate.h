// The update-check component TOrvexUpdate, owned by the main window as OrvexUpdate1.
#pragma once

#include "update/UpdateInfo.h"
#include "update/UpdateServices.h"

#include <QObject>

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

class QWidget;

// The result fields (downloadFile to updateNotes) are those of UpdateResults.
class TOrvexUpdate final : public QObject, public UpdateResults {
    Q_OBJECT

public:
    TOrvexUpdate(QWidget* owner, const UpdateServices& services);
    ~TOrvexUpdate() override;

    std::string Address;
    const std::string Version = "0.91";
    std::string ProgrammDate;
    std::string mainVersion;
    std::string subVersion;
    std::string betaVersion;
    std::string alphaVersion;
    QWidget* ownerComponent = nullptr;
    // When the last body was received in this run; none yet at the start.
    std::optional<std::tm> lastCheckTime;

    // The user's command: the update wizard, modal.
    void manualUpdateSearch();
    // The check; true when the published version differs from the installed one.
    bool searchProgramUpdate();
    // How the last check ended: a false result alone cannot tell "up to date" from a failure.
    enum class CheckOutcome { NotRun, Current, Newer, Failed, Aborted };
    CheckOutcome lastOutcome() const { return m_lastOutcome; }
    // Whether a check is waiting for the server now.
    bool checking() const { return m_checking; }
    // Ends a running check's download; the check then returns false without a box.
    void abortCheck();
    // The download's error event: the connection failed or the server answered an error.
    void WebData1CollectError(QObject* sender, int32_t itemIndex, int32_t errorCode);

    InstalledVersion installed() const;
    // How many times the wizard waits 100 ms after the check (20 make two seconds).
    int WizardWaitSteps = 20;

private:
    bool runCheck();
    void showInvalidData();

    UpdateServices m_services;
    CheckOutcome m_lastOutcome = CheckOutcome::NotRun;
    bool m_checking = false;
    bool m_abortRequested = false;
};
