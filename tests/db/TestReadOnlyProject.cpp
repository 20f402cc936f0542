#include "ProjectTest.h"
#include "db/DBKeyword.h"
#include "db/ProjectFileCheck.h"
#include "testlib/FixtureDb.h"
#include "testlib/HeldSite.h"
#include "testlib/Permissions.h"
#include "testlib/TestMain.h"

#include <QDir>

using fw::test::TestDoubles;
using testlib::FixtureDb;

namespace {

// Why the project file can only be read.
enum class ReadOnlyBy { FolderNotWritable, NewerWriter };
// The file's schema: as the first version wrote it (no keyword type), or as now.
enum class Schema { Original, Current };

const QStringList kKeywords{QStringLiteral("roses"), QStringLiteral("tulips"), QStringLiteral("it's spring")};

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

Q_DECLARE_METATYPE(ReadOnlyBy)
Q_DECLARE_METATYPE(Schema)

class TestReadOnlyProject : public ProjectTest {
    Q_OBJECT

private slots:
    void init() { newFolder(); }

    void cleanup()
    {
        m_db.reset();
        testlib::makeWritable(m_dir->path());
    }

    // A project file that can only be read is read as it is: one message names it and says why,
    // every list holds all of its keywords (a file from before the keyword type reads every type
    // as the column's default), a write is refused with the program's own message, and nothing
    // of the file changes, at quit either. No damage is reported.
    void readOnlyFilesReadAsTheyAre_data()
    {
        QTest::addColumn<Schema>("schema");
        QTest::addColumn<ReadOnlyBy>("by");
        QTest::newRow("original schema, folder not writable") << Schema::Original << ReadOnlyBy::FolderNotWritable;
        QTest::newRow("original schema, newer writer") << Schema::Original << ReadOnlyBy::NewerWriter;
        QTest::newRow("current schema, newer writer") << Schema::Current << ReadOnlyBy::NewerWriter;
    }
    void readOnlyFilesReadAsTheyAre()
    {
        QFETCH(Schema, schema);
        QFETCH(ReadOnlyBy, by);
        const QString path = m_dir->filePath(QStringLiteral("Pomriths"));
        int type = 0;
        if (schema == Schema::Original) {
            QVERIFY(FixtureDb::create(path, FixtureDb::originalProject(kKeywords, true)));
        } else {
            openProject();
            QList<qint64> ids;
            db().AddKeywords(kKeywords, heldSite(db(), db().AddURL(QStringLiteral("http://a.example/"))), ids, true,
                             DBKeyword::kCustom);
            QCOMPARE(ids.size(), kKeywords.size());
            m_db.reset();
            type = DBKeyword::kCustom;
        }
        QString told;
        if (by == ReadOnlyBy::NewerWriter) {
            QVERIFY(FixtureDb::askForNewerWriter(path));
            told = cDB::kSQLiteReadOnly().arg(native(path));
        } else {
            if (!testlib::makeUnwritable(m_dir->path()))
                QSKIP("folder permissions are not enforced here (running as root?)");
            told = cDB::kFolderNotWritable().arg(native(path), native(m_dir->path()));
        }
        const QByteArray before = FixtureDb::bytes(path);

        openProject();
        QCOMPARE(db().LastErrorCode, 0);
        QCOMPARE(TestDoubles::messageTexts(), QStringList{told});
        QStringList keywords;
        QList<qint64> ids;
        QList<int> types;
        db().GetKeywordsForURL(1, keywords, ids, types);
        QCOMPARE(keywords, kKeywords);
        QCOMPARE(types, QList<int>(kKeywords.size(), type));
        QStringList organizer;
        db().GetSelectedKeywordsForUrlID(1, organizer, ids, QString());
        QCOMPARE(organizer, kKeywords);
        // The check of the whole file finds nothing to say either.
        QTRY_COMPARE(db().LinksDb->fileCheck()->state(), ProjectFileCheck::State::Passed);
        QCOMPARE(TestDoubles::messages().size(), 1);

        QCoreApplication::processEvents();
        QVERIFY(db().AddURL(QStringLiteral("http://b.example/")) <= 0);
        QCOMPARE(TestDoubles::messageTexts().mid(1), QStringList{cDB::kChangeRefused().arg(native(path))});
        m_db.reset();
        QCOMPARE(TestDoubles::messages().size(), 2);
        QCOMPARE(FixtureDb::bytes(path), before);
    }
};

POMRITH_TEST(TestReadOnlyProject)
#include "TestReadOnlyProject.moc"
