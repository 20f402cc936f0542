#pragma once
// Another program's trigger for one row of a file, and what the user reads of a write it meets:
// RAISE(IGNORE) has the file take the write without changing the row, without an error (the
// program tells that a rule of the file skipped it); RAISE(ABORT) refuses it (told in the
// database's words). A test's table of cases holds one row of each.

#include "db/cDB.h"
#include "testlib/TestDoubles.h"

#include <QString>
#include <QStringList>
#include <QTest>

namespace testlib {

inline const QString kSkips = QStringLiteral("IGNORE");
inline const QString kRefuses = QStringLiteral("ABORT");

// The trigger: before the statement kind (when) on the table, for the rows that meet the condition.
inline QString oneRowTrigger(const QString& when, const QString& table, const QString& condition, const QString& raise)
{
    return QStringLiteral("CREATE TRIGGER one_row BEFORE %1 ON %2 WHEN %3 BEGIN SELECT %4; END")
        .arg(when, table, condition,
             raise == kSkips ? QStringLiteral("RAISE(IGNORE)") : QStringLiteral("RAISE(ABORT, 'refused')"));
}

// The column "raise" with a row for each.
inline void addRaiseRows()
{
    QTest::addColumn<QString>("raise");
    QTest::newRow("skipped (RAISE(IGNORE))") << kSkips;
    QTest::newRow("refused (RAISE(ABORT))") << kRefuses;
}

// The one message told since the messages were last cleared: the skip's words, or the database's
// refusal.
inline void verifyToldAs(const QString& raise, const QString& skipped)
{
    const QStringList texts = fw::test::TestDoubles::messageTexts();
    QVERIFY2(texts.size() == 1, qPrintable(texts.join(QStringLiteral(" | "))));
    if (raise == kSkips)
        QCOMPARE(texts.at(0), skipped);
    else
        QVERIFY2(texts.at(0).startsWith(cDB::kDBError()) && texts.at(0).contains(QStringLiteral("refused")),
                 qPrintable(texts.at(0)));
}

// The one message of a command of many, told since the messages were last cleared: what it kept
// and which it did not (done), then the skip's words or the database's refusal.
inline void verifyCountToldAs(const QString& raise, const QString& done, const QString& skipped)
{
    const QStringList texts = fw::test::TestDoubles::messageTexts();
    QVERIFY2(texts.size() == 1, qPrintable(texts.join(QStringLiteral(" | "))));
    const QString head = done + QStringLiteral("\r\r");
    QVERIFY2(texts.at(0).startsWith(head), qPrintable(texts.at(0)));
    const QString reason = texts.at(0).mid(head.size());
    if (raise == kSkips)
        QCOMPARE(reason, skipped);
    else
        QVERIFY2(reason.startsWith(cDB::kDBError()) && reason.contains(QStringLiteral("refused")), qPrintable(reason));
}

} // namespace testlib
