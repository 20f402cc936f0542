/*
 * Starts update checks and turns each result into what the user sees. start creates the check,
 * sets its two flags from whether the check is automatic, and fetches the maker's version file
 * against the long version. Finished then picks one of three outcomes: the new-version window, the
 * up-to-date message or an error message. It stores the time of the check and passes the status on
 * to the base class, which hands it to onFinished.
 */
#include "update/OnOpenVersionCheck.h"

#include "app/FrameworkDate.h"
#include "app/Preferences.h"
#include "common/AppInfo.h"
#include "common/MakerAddresses.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"
#include "update/CheckVersionStrings.h"
#include "update/UpdateFolders.h"
#include "update/WNDCheckNew.h"

#include <QDateTime>

namespace {
// Goes between a message's heading and its explanation.
const QString kTwoLineEnds = QStringLiteral("\r\r");
} // namespace

OnOpenVersionCheck::OnOpenVersionCheck(QObject* parent)
    : MacPADVersionCheckSocket(parent)
{
}

OnOpenVersionCheck* OnOpenVersionCheck::start(QObject* parent, bool automatic)
{
    auto* check = new OnOpenVersionCheck(parent);
    check->SurpressMessages = automatic;
    check->AlwaysCheckForNewVersion = !automatic;
    check->CheckVersion(MakerAddresses::get(MakerAddresses::Address::VersionFile), AppInfo::longVersion());
    return check;
}

void OnOpenVersionCheck::Finished(qint32 status)
{
    using namespace CheckVersionStrings;
    if (status == kNewVersionFound) {
        // An automatic check leaves out a version the user chose to skip.
        if (!Preferences::BooleanValue(QStringLiteral("SkipVersion-") + NewVersion(), false) || AlwaysCheckForNewVersion)
            WNDCheckNew::instance()->NewVersion(NewVersion(), ReleaseNotes(), ProductPageURL(), DownloadURL(0));
    } else if (status == kNoNewVersion) {
        if (!SurpressMessages) {
            const QString name = UpdateFolders::applicationDisplayName();
            fw::MessageBox::showPlain(kYourUpTodate() + kTwoLineEnds
                                      + fw::Localization::fill(kUsingLatestVersion(),
                                                               name + u' ' + AppInfo::longVersion()));
        }
    } else if (!SurpressMessages) {
        // The connection is not to blame when the server's answer was not a version file.
        const QString why = replyUnreadable() ? kUpdateInfoUnreadable() : kErrorCheckingForUpdateMsg();
        fw::MessageBox::showPlain(kErrorCheckingForUpdate() + kTwoLineEnds + why);
    }
    // Stored after every status, failures included, in FrameworkDate's total seconds for the
    // current time.
    Preferences::DoubleValue(QStringLiteral("Last_Update_Check")) = FrameworkDate::TotalSeconds(QDateTime::currentDateTime());
    // Comes last, so onFinished runs only after the check's time is already recorded.
    MacPADVersionCheckSocket::Finished(status);
}
