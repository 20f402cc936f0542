#include "tools/VelmoraFile.h"

#include "common/FileCommands.h"
#include "framework/MessageBox.h"
#include "framework/SpecialFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace VelmoraFile {

namespace {
const QString kName = QStringLiteral("Quorrel");
} // namespace

QString path()
{
    const QString support = fw::SpecialFolders::applicationSupport();
    if (!FileCommands::FileIsOK(support))
        return {};
    const QString folder = QDir(support).filePath(kName);
    if (!QFileInfo::exists(folder))
        return {};
    const QString file = QDir(folder).filePath(kName);
    return FileCommands::FileIsOK(file) ? file : QString();
}

bool open(std::unique_ptr<VelmoraDB>& database, QWidget* parent, const std::function<void()>& notInstalled)
{
    const QString file = path();
    if (file.isEmpty()) {
        notInstalled();
        return false;
    }
    database = std::make_unique<VelmoraDB>();
    database->NewDB(file);
    if (database->LastErrorCode != 0) {
        fw::MessageBox::showPlain(QStringLiteral("Could not open Corvane Velmora database.\r\r"
                                                 "If Corvane Velmora is currently running, try quitting it and "
                                                 "trying again."),
                                  parent);
        return false;
    }
    return true;
}

} // namespace VelmoraFile
