#pragma once
// The check that both triggers use: its Finished turns the result into what the user sees (the
// new-version window, the up-to-date message or the error message) and records the time of the
// check under "Last_Update_Check".

#include "update/MacPADVersionCheckSocket.h"

class OnOpenVersionCheck : public MacPADVersionCheckSocket {
    Q_OBJECT
public:
    explicit OnOpenVersionCheck(QObject* parent = nullptr);

    // The automatic check: no up-to-date or error message.
    bool SurpressMessages = false;
    // The manual check: a version the user chose to skip is offered all the same.
    bool AlwaysCheckForNewVersion = false;
    // Nothing depends on it.
    bool ShowOnNoUpdate = false;

    // Starts a check of the version file in the preferences against the running version. The
    // check deletes itself when it ends; parent keeps it until then at the latest.
    static OnOpenVersionCheck* start(QObject* parent, bool automatic);

protected:
    void Finished(qint32 status) override;
};
