#pragma once
// The base of the tests that work on a project file: a temporary folder, and the project opened
// in it as start-up opens it.

#include "common/AppInfo.h"
#include "db/DBKeyword.h"
#include "testlib/TestDoubles.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

class ProjectTest : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DBKeyword> m_db;
    QString m_path;

    DBKeyword& db() { return *m_db; }

    // A new temporary folder, with the test doubles and the program's version as a test starts.
    void newFolder()
    {
        fw::test::TestDoubles::reset();
        AppInfo::setLongVersion(QStringLiteral("3.0"));
        m_dir = std::make_unique<QTemporaryDir>();
    }

    // A new folder with a new project opened in it, as a first start makes it.
    void openNewProject()
    {
        newFolder();
        openProject();
    }

    void openProject()
    {
        m_db = std::make_unique<DBKeyword>();
        m_db->NewDB(QStringLiteral("Pomriths"), m_dir->path());
        m_path = m_db->DataBaseFile;
    }
};
