/*
 * Records the call stack when a RuntimeException is made, and turns it into readable lines only
 * when Stack() is asked for, demangling each C++ function name it can. The constructor keeps the
 * message twice, as a QString and as UTF-8 bytes, so what() can return a pointer that stays valid
 * as long as the object does. Cascade checks through std::current_exception that it was given the
 * object being handled before it appends the location and rethrows. type maps the dynamic class to
 * a name for the issue report.
 */
#include "common/RuntimeException.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// At most this many return addresses are kept; a deeper stack loses its outermost frames.
constexpr int kMaxFrames = 48;

// "module(mangled+0x1f) [0x...]" with the function's name readable when it can be demangled.
QString readableFrame(const char* symbol)
{
    QString line = QString::fromLocal8Bit(symbol);
    const qsizetype open = line.indexOf(u'(');
    const qsizetype plus = line.indexOf(u'+', open + 1);
    // A line with no "(", or with nothing between "(" and "+" (no symbol name), is returned as it
    // came.
    if (open < 0 || plus <= open + 1)
        return line;
    const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    // __cxa_demangle allocates the name with malloc, so it is released with free; a nonzero
    // status, as for a name that is not mangled, leaves the line unchanged.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !name)
        return line;
    // For example "lib.so(_ZN3Foo3barEv+0x1f) [0x...]" becomes "lib.so(Foo::bar()+0x1f) [0x...]".
    return line.left(open + 1) + QString::fromLocal8Bit(name.get()) + line.mid(plus);
}

} // namespace

RuntimeException::RuntimeException(const QString& message)
    : m_message(message)
    , m_what(message.toUtf8())
{
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    for (int i = 0; i < count; ++i)
        m_frames.append(frames[i]);
}

QStringList RuntimeException::Stack() const
{
    QStringList lines;
    if (m_frames.isEmpty())
        return lines;
    // backtrace_symbols returns one malloc'd block that holds the pointer array and its strings,
    // freed once; it is null when the lookup fails, and then the list stays empty.
    const std::unique_ptr<char*, decltype(&std::free)> symbols(
        backtrace_symbols(m_frames.constData(), int(m_frames.size())), &std::free);
    if (!symbols)
        return lines;
    for (qsizetype i = 0; i < m_frames.size(); ++i)
        lines.append(readableFrame(symbols.get()[i]));
    return lines;
}

RuntimeException::~RuntimeException() = default;

const char* RuntimeException::what() const noexcept
{
    return m_what.constData();
}

void RuntimeException::raise() const
{
    // Here the static type is RuntimeException, so the thrown copy is one; each declared subclass
    // overrides raise to throw its own type.
    throw *this;
}

namespace RuntimeExceptionPlus {

QString stackTrace(const RuntimeException& e)
{
    return e.stackTrace();
}

void setStackTrace(RuntimeException& e, const QString& trace)
{
    e.setStackTrace(trace);
}

void Cascade(RuntimeException& e, const QString& location)
{
    // Only the object being handled can be raised again as itself; any other would go up as a
    // copy, which is not the exception the catchers above were given.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            // Rethrowing the current exception and catching it by reference yields the handled
            // object itself, so its address can be compared with e's.
            std::rethrow_exception(current);
        } catch (RuntimeException& handled) {
            if (&handled == &e) {
                e.setStackTrace(e.stackTrace() + QLatin1Char('\n') + location);
                throw;
            }
        } catch (...) {
        }
    }
    // Reached when no exception is being handled, when the current one is not a RuntimeException,
    // or when it is another object.
    throw std::logic_error("RuntimeExceptionPlus::Cascade: the exception is not the one being handled");
}

QString type(const RuntimeException& e)
{
    // Subclasses are tested before their bases.
    if (dynamic_cast<const IllegalCastException*>(&e))
        return QStringLiteral("IllegalCastException");
    if (dynamic_cast<const KeyNotFoundException*>(&e))
        return QStringLiteral("KeyNotFoundException");
    if (dynamic_cast<const OutOfBoundsException*>(&e))
        return QStringLiteral("OutOfBoundsException");
    if (dynamic_cast<const OutOfMemoryException*>(&e))
        return QStringLiteral("OutOfMemoryException");
    if (dynamic_cast<const RegExSearchPatternException*>(&e))
        return QStringLiteral("RegExSearchPatternException");
    // RegExException comes after RegExSearchPatternException, which derives from it, just as
    // XmlException comes after its two subclasses.
    if (dynamic_cast<const RegExException*>(&e))
        return QStringLiteral("RegExException");
    if (dynamic_cast<const StackOverflowException*>(&e))
        return QStringLiteral("StackOverflowException");
    if (dynamic_cast<const TypeMismatchException*>(&e))
        return QStringLiteral("TypeMismatchException");
    if (dynamic_cast<const UnsupportedFormatException*>(&e))
        return QStringLiteral("UnsupportedFormatException");
    if (dynamic_cast<const NoOpenTransportException*>(&e))
        return QStringLiteral("NoOpenTransportException");
    if (dynamic_cast<const InvalidParentException*>(&e))
        return QStringLiteral("InvalidParentException");
    if (dynamic_cast<const EndException*>(&e))
        return QStringLiteral("EndException");
    if (dynamic_cast<const NilObjectException*>(&e))
        return QStringLiteral("NilObjectException");
    if (dynamic_cast<const XmlDomException*>(&e))
        return QStringLiteral("XMLDOMException");
    if (dynamic_cast<const XmlReaderException*>(&e))
        return QStringLiteral("XMLReaderException");
    if (dynamic_cast<const XmlException*>(&e))
        return QStringLiteral("XMLException");
    // Any class not tested above, RuntimeException itself included, gets this text.
    return QStringLiteral("Unknown exception type (possibly from a plugin)");
}

} // namespace RuntimeExceptionPlus
