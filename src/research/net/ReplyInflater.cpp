#include "research/net/ReplyInflater.h"

#include <algorithm>
#include <zlib.h>

namespace {

// The guard against archive bombs: past this much inflated, a body that grew more than
// kBombRatio times from what came is refused, as the HTTP client's own guard refused it.
constexpr qint64 kBombCheckFrom = 10 * 1024 * 1024;
constexpr qint64 kBombRatio = 40;

// A gzip member starts with these two bytes.
bool startsGzipMember(const char* data)
{
    return uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b;
}

// "deflate" means a zlib stream; some servers send the bare deflate data. A zlib stream's first
// two bytes name method 8 and are a multiple of 31.
bool startsZlibStream(const char* data)
{
    const uint first = uchar(data[0]);
    const uint second = uchar(data[1]);
    return (first & 0x0f) == 8 && ((first << 8) | second) % 31 == 0;
}

} // namespace

struct ReplyInflater::Stream {
    z_stream z{};
    ~Stream() { inflateEnd(&z); }
};

const QByteArray ReplyInflater::kAccepted = QByteArrayLiteral("gzip, deflate");

ReplyInflater::Coding ReplyInflater::codingOf(const QByteArray& contentEncoding)
{
    const QByteArray coding = contentEncoding.trimmed().toLower();
    if (coding.isEmpty() || coding == "identity")
        return Coding::Identity;
    if (coding == "gzip" || coding == "x-gzip")
        return Coding::Gzip;
    if (coding == "deflate")
        return Coding::Deflate;
    return Coding::Unknown;
}

ReplyInflater::ReplyInflater(Coding coding)
    : m_coding(coding)
    , m_failed(coding != Coding::Gzip && coding != Coding::Deflate)
{
}

ReplyInflater::~ReplyInflater() = default;

void ReplyInflater::feed(const QByteArray& compressed)
{
    if (m_taken > 0) {
        m_input.remove(0, m_taken);
        m_taken = 0;
    }
    m_input += compressed;
}

qint64 ReplyInflater::pendingInput() const
{
    return m_input.size() - m_taken;
}

bool ReplyInflater::canInflate() const
{
    // The kind of stream (and whether another gzip member follows) is told by two bytes.
    const qint64 needed = m_stream && !m_ended ? 1 : 2;
    return !m_failed && pendingInput() >= needed;
}

bool ReplyInflater::start()
{
    const char* const at = m_input.constData() + m_taken;
    int windowBits = MAX_WBITS + 16;
    if (m_coding == Coding::Deflate)
        windowBits = startsZlibStream(at) ? MAX_WBITS : -MAX_WBITS;
    m_stream = std::make_unique<Stream>();
    if (inflateInit2(&m_stream->z, windowBits) != Z_OK)
        return false;
    return true;
}

QByteArray ReplyInflater::inflate(qint64 most)
{
    QByteArray out(most, Qt::Uninitialized);
    qint64 made = 0;
    while (made < most && canInflate()) {
        if (!m_stream) {
            if (!start()) {
                m_failed = true;
                break;
            }
        } else if (m_ended) {
            // After a gzip member only another member may follow; anything else is not read.
            if (m_coding != Coding::Gzip || !startsGzipMember(m_input.constData() + m_taken)) {
                m_taken = m_input.size();
                break;
            }
            inflateReset(&m_stream->z);
            m_ended = false;
        }
        z_stream& z = m_stream->z;
        const qint64 available = pendingInput();
        z.next_in = reinterpret_cast<Bytef*>(m_input.data() + m_taken);
        z.avail_in = uInt(std::min<qint64>(available, 1 << 30));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + made);
        z.avail_out = uInt(most - made);
        const uInt inBefore = z.avail_in;
        const uInt outBefore = z.avail_out;
        const int result = ::inflate(&z, Z_NO_FLUSH);
        const qint64 consumed = inBefore - z.avail_in;
        const qint64 produced = outBefore - z.avail_out;
        m_taken += consumed;
        m_totalIn += consumed;
        m_totalOut += produced;
        made += produced;
        if (result == Z_STREAM_END) {
            m_ended = true;
        } else if (result == Z_BUF_ERROR && consumed == 0 && produced == 0) {
            break;
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            m_failed = true;
            break;
        }
        if (m_totalOut > kBombCheckFrom && m_totalOut > kBombRatio * m_totalIn) {
            m_failed = true;
            break;
        }
    }
    if (m_taken == m_input.size()) {
        m_input.clear();
        m_taken = 0;
    }
    out.truncate(made);
    return out;
}

bool ReplyInflater::complete() const
{
    return !m_failed && m_ended;
}
