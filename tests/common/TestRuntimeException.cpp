/*
 * Tests the exception classes: the call stack captured at construction, a per-object trace text
 * grown by Cascade, and the type name reported for each subclass. Cascade must be called from
 * inside a handler for the same object. It then appends a line to that object's trace and rethrows
 * the object with its dynamic type and address unchanged. Any other object is refused with
 * std::logic_error and its trace is left untouched.
 */
#include "common/RuntimeException.h"
#include "testlib/TestMain.h"

#include <stdexcept>

namespace {
// noinline keeps the two factories as separate stack frames, so the exceptions made in them record
// different stacks.
[[gnu::noinline]] RuntimeException madeHere()
{
    return RuntimeException(QStringLiteral("here"));
}

[[gnu::noinline]] RuntimeException madeThere()
{
    return RuntimeException(QStringLiteral("there"));
}
} // namespace

class TestRuntimeException : public QObject {
    Q_OBJECT
private slots:
    // The call stack is the one where the exception was made, and a raised copy keeps it.
    void stackIsRecordedWhereMade()
    {
        const RuntimeException here = madeHere();
        const RuntimeException there = madeThere();
        // More than one frame shows that the recorded stack reaches past the constructor itself.
        QVERIFY(here.Stack().size() > 1);
        QVERIFY(here.Stack() != there.Stack());
        try {
            // raise throws a copy, and the copy's stack must equal the original's rather than the
            // stack at the throw.
            here.raise();
        } catch (const RuntimeException& copy) {
            QCOMPARE(copy.Stack(), here.Stack());
            return;
        }
        QFAIL("not raised");
    }

    void cascadeAppendsAndRethrowsTheSameObject()
    {
        NilObjectException original(QStringLiteral("nil"));
        const RuntimeException* seen = nullptr;
        try {
            try {
                try {
                    // The object is thrown as NilObjectException but caught by base reference.
                    // Catching it later by the derived type shows that Cascade rethrew the object
                    // itself, not a sliced copy.
                    throw NilObjectException(QStringLiteral("nil"));
                } catch (RuntimeException& e) {
                    RuntimeExceptionPlus::Cascade(e, QStringLiteral("A"));
                }
            } catch (RuntimeException& e) {
                seen = &e;
                RuntimeExceptionPlus::Cascade(e, QStringLiteral("B"));
            }
        } catch (NilObjectException& e) {
            // The address matches what the middle handler saw. The trace is each cascade label
            // prefixed by a line feed, in call order: \nA\nB.
            QCOMPARE(&e, seen);
            QCOMPARE(e.message(), QStringLiteral("nil"));
            QCOMPARE(RuntimeExceptionPlus::stackTrace(e), QStringLiteral("\nA\nB"));
            return;
        }
        QFAIL("not rethrown");
    }

    // Cascade raises only the object being handled; any other exception is refused, since it
    // could only go up as a copy.
    void cascadeRefusesAnObjectNotBeingHandled()
    {
        XmlDomException outside(QStringLiteral("dom"));
        // Called outside any handler, Cascade throws and leaves the trace empty.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, RuntimeExceptionPlus::Cascade(outside, QStringLiteral("here")));
        QCOMPARE(outside.stackTrace(), QString());

        try {
            throw NilObjectException(QStringLiteral("handled"));
        } catch (RuntimeException&) {
            // Even inside a handler, an object other than the one being handled is refused.
            QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                     RuntimeExceptionPlus::Cascade(outside, QStringLiteral("inside another handler")));
        }
        QCOMPARE(outside.stackTrace(), QString());
    }

    void tracesAreKeptPerObject()
    {
        // Two exceptions with equal messages still hold separate traces, so traces belong to the
        // object and not to the message.
        RuntimeException a(QStringLiteral("same")), b(QStringLiteral("same"));
        QCOMPARE(RuntimeExceptionPlus::stackTrace(a), QString());
        RuntimeExceptionPlus::setStackTrace(a, QStringLiteral("x"));
        QCOMPARE(RuntimeExceptionPlus::stackTrace(b), QString());
        // Setting an empty trace clears it back to the empty default.
        RuntimeExceptionPlus::setStackTrace(a, QString());
        QCOMPARE(RuntimeExceptionPlus::stackTrace(a), QString());
    }

    void typeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("regex pattern") << "RegExSearchPatternException" << "RegExSearchPatternException";
        QTest::newRow("regex") << "RegExException" << "RegExException";
        // Xml classes report their names with XML in capitals. RuntimeException itself and
        // IOException report the unknown-type text.
        QTest::newRow("dom") << "XmlDomException" << "XMLDOMException";
        QTest::newRow("reader") << "XmlReaderException" << "XMLReaderException";
        QTest::newRow("xml") << "XmlException" << "XMLException";
        QTest::newRow("nil") << "NilObjectException" << "NilObjectException";
        QTest::newRow("plain") << "RuntimeException" << "Unknown exception type (possibly from a plugin)";
        QTest::newRow("io") << "IOException" << "Unknown exception type (possibly from a plugin)";
    }

    void typeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Each exception is held through a pointer to the base class, so type must work from the
        // dynamic type, not the static one.
        std::unique_ptr<RuntimeException> e;
        if (name == QLatin1String("RegExSearchPatternException"))
            e = std::make_unique<RegExSearchPatternException>();
        else if (name == QLatin1String("RegExException"))
            e = std::make_unique<RegExException>();
        else if (name == QLatin1String("XmlDomException"))
            e = std::make_unique<XmlDomException>();
        else if (name == QLatin1String("XmlReaderException"))
            e = std::make_unique<XmlReaderException>();
        else if (name == QLatin1String("XmlException"))
            e = std::make_unique<XmlException>();
        else if (name == QLatin1String("NilObjectException"))
            e = std::make_unique<NilObjectException>();
        else if (name == QLatin1String("IOException"))
            e = std::make_unique<IOException>();
        else
            e = std::make_unique<RuntimeException>();
        QCOMPARE(RuntimeExceptionPlus::type(*e), expected);
    }
};

POMRITH_TEST(TestRuntimeException)
#include "TestRuntimeException.moc"
