#pragma once
// Small zip archives for the update tests: entries stored as they are or deflated, any names,
// files or symbolic links.

#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace updatetest {

inline quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put16(QByteArray& out, quint16 value)
{
    out.append(char(value & 0xFF)).append(char(value >> 8));
}

inline void put32(QByteArray& out, quint32 value)
{
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

struct ZipEntry {
    QByteArray name;
    // A link's content is where it points.
    QByteArray content;
    quint32 mode = 0100644; // a regular file, rw-r--r--
    bool deflated = false;
};

// A file entry packed with deflate, so that a large file of one byte repeated makes a small archive.
inline ZipEntry deflatedFile(const QByteArray& name, const QByteArray& content)
{
    return {name, content, 0100644, true};
}

inline ZipEntry symbolicLink(const QByteArray& name, const QByteArray& target)
{
    return {name, target, 0120777};
}

// A zip archive made on a Unix system, with these entries in this order.
inline QByteArray zipArchive(const QList<ZipEntry>& entries)
{
    QByteArray archive;
    QByteArray directory;
    for (const auto& [name, content, mode, deflated] : entries) {
        const quint32 offset = quint32(archive.size());
        const quint32 crc = crc32(content);
        // qCompress gives a zlib stream after its own four bytes of length: the raw deflate data
        // lies between the stream's two-byte header and its four-byte checksum.
        const QByteArray packed = deflated ? qCompress(content, 9).mid(6).chopped(4) : content;
        const quint16 method = deflated ? 8 : 0;
        const quint16 needed = deflated ? 20 : 10;
        put32(archive, 0x04034b50);
        put16(archive, needed);
        put16(archive, 0);  // flags
        put16(archive, method);
        put16(archive, 0);  // time
        put16(archive, 0x21); // date: 1980-01-01
        put32(archive, crc);
        put32(archive, quint32(packed.size()));
        put32(archive, quint32(content.size()));
        put16(archive, quint16(name.size()));
        put16(archive, 0);
        archive += name;
        archive += packed;

        put32(directory, 0x02014b50);
        put16(directory, 0x031E); // made by: Unix
        put16(directory, needed);
        put16(directory, 0);
        put16(directory, method);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, quint32(packed.size()));
        put32(directory, quint32(content.size()));
        put16(directory, quint16(name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, mode << 16);
        put32(directory, offset);
        directory += name;
    }
    const quint32 directoryOffset = quint32(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, quint16(entries.size()));
    put16(archive, quint16(entries.size()));
    put32(archive, quint32(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

} // namespace updatetest
