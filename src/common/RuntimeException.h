#pragma once
// The runtime exception base of every exception the program raises, the framework's exception
// classes, and the trace that code on a known path appends before raising an exception again.
//
// The trace lives inside the exception object. Rethrow with `throw;` (or Cascade), never
// `throw e;`, which would copy and slice it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

class RuntimeException : public std::exception {
public:
    explicit RuntimeException(const QString& message = QString());
    ~RuntimeException() override;

    const QString& message() const { return m_message; }
    const char* what() const noexcept override;

    // The call stack where the exception was made, innermost call first, one line a frame (the
    // module, the function when it is known, the address).
    QStringList Stack() const;

    // The location lines appended by RuntimeExceptionPlus::Cascade; "" when there are none.
    const QString& stackTrace() const { return m_trace; }
    void setStackTrace(const QString& trace) { m_trace = trace; }

    // Throws a copy of this object with its dynamic type. Only for rethrowing outside a handler.
    [[noreturn]] virtual void raise() const;

private:
    QString m_message;
    QByteArray m_what;
    QString m_trace;
    // Return addresses, read into text only when the stack is asked for.
    QList<void*> m_frames;
};

// Declares an exception class that keeps its dynamic type when raised again.
#define POMRITH_DECLARE_EXCEPTION(Name, Base)                                                      \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        [[noreturn]] void raise() const override { throw *this; }                                  \
    }

POMRITH_DECLARE_EXCEPTION(IllegalCastException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(KeyNotFoundException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(OutOfBoundsException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(OutOfMemoryException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(RegExException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(RegExSearchPatternException, RegExException);
POMRITH_DECLARE_EXCEPTION(StackOverflowException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(TypeMismatchException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(UnsupportedFormatException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(NoOpenTransportException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(InvalidParentException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(EndException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(NilObjectException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(XmlException, RuntimeException);
POMRITH_DECLARE_EXCEPTION(XmlDomException, XmlException);
POMRITH_DECLARE_EXCEPTION(XmlReaderException, XmlException);
POMRITH_DECLARE_EXCEPTION(IOException, RuntimeException);

namespace RuntimeExceptionPlus {

QString stackTrace(const RuntimeException& e);
void setStackTrace(RuntimeException& e, const QString& trace);

// Appends a line end and the location to e's trace and raises the same object again. Call it
// from the catch handler that caught e; it never returns. Called with any other object it
// refuses: it raises std::logic_error and leaves e's trace as it was.
[[noreturn]] void Cascade(RuntimeException& e, const QString& location);

// A readable name of e's class, for the issue report.
QString type(const RuntimeException& e);

} // namespace RuntimeExceptionPlus
