#include "common/RuntimeException.h"

#include <stdexcept>

RuntimeException::RuntimeException(const QString& message)
    : m_message(message)
    , m_what(message.toUtf8())
{
}

RuntimeException::~RuntimeException() = default;

const char* RuntimeException::what() const noexcept
{
    return m_what.constData();
}

void RuntimeException::raise() const
{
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
            std::rethrow_exception(current);
        } catch (RuntimeException& handled) {
            if (&handled == &e) {
                e.setStackTrace(e.stackTrace() + QLatin1Char('\n') + location);
                throw;
            }
        } catch (...) {
        }
    }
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
    return QStringLiteral("Unknown exception type (possibly from a plugin)");
}

} // namespace RuntimeExceptionPlus
