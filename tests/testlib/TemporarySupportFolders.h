#pragma once
// Fresh application-support and preferences folders for one test, in place of the ones the
// program would use; they go with this object.

#include "framework/SpecialFolders.h"

#include <QTemporaryDir>

namespace testlib {

struct TemporarySupportFolders {
    TemporarySupportFolders()
    {
        fw::SpecialFolders::setOverride(fw::SpecialFolders::Folder::ApplicationSupport, data.path());
        fw::SpecialFolders::setOverride(fw::SpecialFolders::Folder::Preferences, config.path());
    }

    QTemporaryDir data;   // the application-support folder
    QTemporaryDir config; // the preferences folder
};

} // namespace testlib
