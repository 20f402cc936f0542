#include "update/OnOpenVersionCheck.h"

#include "app/FrameworkDate.h"
#include "app/Preferences.h"
#include "common/AppInfo.h"
#include "common/MakerAddresses.h"
#include "framework/Localization.h"
#include "framework/MessageBox.h"
#include "update/CheckVersionStrings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace {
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
        // The new-version window is not part of the program yet.
    } else if (status == kNoNewVersion) {
        if (!SurpressMessages) {
            const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
            fw::MessageBox::showPlain(kYourUpTodate() + kTwoLineEnds
                                      + fw::Localization::fill(kUsingLatestVersion(),
                                                               name + u' ' + AppInfo::longVersion()));
        }
    } else if (!SurpressMessages) {
        fw::MessageBox::showPlain(kErrorCheckingForUpdate() + kTwoLineEnds + kErrorCheckingForUpdateMsg());
    }
    Preferences::DoubleValue(QStringLiteral("Last_Update_Check")) = FrameworkDate::TotalSeconds(QDateTime::currentDateTime());
    MacPADVersionCheckSocket::Finished(status);
}
