// Reads a generated 50 MiB CSV of 10 columns with CSVParser, walking every field as the keyword
// import does, beside a baseline that reads the same file as CSV in plain code by the same rules
// (quotes, doubled quotes, line ends), each field put together in one reused buffer. Prints both
// throughputs, their ratio, the peak memory growth of each, and the targets: at least 0.45 of the
// baseline's speed (the reader also decodes the text and hands each field out as text; the 0.45
// is the old third of a bare split at commas and line ends, carried over to this baseline), and
// no more memory than the file and one record.

#include "BenchMemory.h"
#include "organizer/csv/CSVParser.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr qint64 kFileSize = 50 * 1024 * 1024;
constexpr int kRounds = 5;
constexpr double kMinRatio = 0.45;
// One record's fields with their texts, plus the allocator's and the code's pages that a run
// touches for the first time.
constexpr qint64 kRecordAllowance = 1024 * 1024;

// Keyword rows as a research export would hold them: some keywords quoted, with commas, doubled
// quotes or accented letters.
bool writeFile(const QString& path)
{
    static const char* const words[] = {"seo", "keyword", "tool", "best", "cheap", "café", "crème", "brûlée",
                                        "running", "shoes", "how", "to", "rank", "local", "search", "über"};
    static const char* const categories[] = {"Shopping", "Health", "Travel", "Food & Drink", "Finance"};
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QRandomGenerator random(11);
    std::string chunk;
    qint64 written = 0;
    const auto word = [&] { return std::string(words[random.bounded(int(std::size(words)))]); };
    while (written < kFileSize) {
        chunk.clear();
        for (int row = 0; row < 1000; ++row) {
            std::string keyword = word() + " " + word();
            const int kind = random.bounded(10);
            if (kind == 0)
                keyword = "\"" + keyword + ", " + word() + "\"";
            else if (kind == 1)
                keyword = "\"" + keyword + " \"\"" + word() + "\"\"\"";
            chunk += keyword + ',' + std::to_string(random.bounded(100000)) + ',' +
                     std::to_string(random.bounded(100)) + '.' + std::to_string(random.bounded(100)) + ',' +
                     std::to_string(random.bounded(20)) + '.' + std::to_string(random.bounded(100)) + ',' +
                     std::to_string(random.bounded(1000000000)) + ",https://www." + word() + ".example/" +
                     word() + ",2024-" + std::to_string(1 + random.bounded(12)) + '-' +
                     std::to_string(1 + random.bounded(28)) + ',' + std::to_string(1 + random.bounded(100)) + ',' +
                     categories[random.bounded(int(std::size(categories)))] + ',' +
                     (random.bounded(4) == 0 ? "\"note, with a comma\"" : "") + "\r\n";
        }
        if (f.write(chunk.data(), qint64(chunk.size())) != qint64(chunk.size()))
            return false;
        written += qint64(chunk.size());
    }
    return true;
}

// Both readers answer the number of records plus the number of fields, which must agree, and add
// the lengths of the field texts here, so that no text goes unread.
volatile qint64 g_textLengths = 0;

// Our reader, walked the way the keyword import walks it.
qint64 readWithParser(const QString& path)
{
    qint64 count = 0;
    qint64 lengths = 0;
    CSVParser p(QFileInfo(path), false);
    for (; !p.Eof(); p.MoveNext()) {
        ++count;
        for (int k = p.FieldCount(); k >= 1; --k) {
            const auto field = p.IdxField(k);
            lengths += field->Value.size() + field->Name.size();
            ++count;
        }
    }
    g_textLengths = g_textLengths + lengths;
    return count;
}

// The baseline: the same bytes read whole and read as CSV in plain code, by the reader's rules:
// fields end at commas, records at CR, LF or CR LF, both only outside double quotes; a field may
// open with a quote after spaces or tabs, two quotes inside stand for one. Each field's text is
// put together in one reused buffer, so no field allocates; the texts stay UTF-8 bytes, where the
// reader decodes them and hands each field out as text.
qint64 readPlainly(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    const char* s = bytes.constData();
    const qsizetype n = bytes.size();
    std::string field;
    qint64 count = 0;
    qint64 lengths = 0;
    bool inRecord = false;
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        field.clear();
        bool quoted = i < n && s[i] == '"';
        if (quoted)
            ++i;
        bool recordEnds = false;
        while (i < n) {
            qsizetype run = i;
            while (run < n && s[run] != '"' && s[run] != ',' && s[run] != '\r' && s[run] != '\n')
                ++run;
            field.append(s + i, size_t(run - i));
            i = run;
            if (i == n)
                break;
            const char c = s[i++];
            if (c == '"') {
                if (i < n && s[i] == '"' && quoted) {
                    field += '"';
                    ++i;
                } else if (quoted) {
                    quoted = false;
                } else {
                    field += '"';
                }
            } else if (quoted) {
                field += c;
            } else {
                recordEnds = c != ',';
                if (c == '\r' && i < n && s[i] == '\n')
                    ++i;
                break;
            }
        }
        lengths += qint64(field.size());
        count += inRecord ? 1 : 2; // a record's first field starts the record
        inRecord = !recordEnds;
    }
    g_textLengths = g_textLengths + lengths;
    return count;
}

// Only the reading that both passes share, to show how much of their time it takes.
qint64 readOnly(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().size() : -1;
}

template <typename F>
double seconds(F&& f, qint64& result)
{
    const auto start = std::chrono::steady_clock::now();
    result = f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keywords.csv"));
    if (!dir.isValid() || !writeFile(path)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return 1;
    }
    const qint64 size = QFileInfo(path).size();

    double ours = 1e9, baseline = 1e9, reading = 1e9;
    // The best of the rounds, in time and in memory: what the machine's other work adds is left out.
    qint64 oursGrowth = std::numeric_limits<qint64>::max(), baselineGrowth = std::numeric_limits<qint64>::max();
    qint64 oursSum = 0, baselineSum = 0, readSum = 0;
    for (int round = 0; round < kRounds; ++round) {
        qint64 start = bench::startPeak();
        ours = std::min(ours, seconds([&] { return readWithParser(path); }, oursSum));
        oursGrowth = std::min(oursGrowth, bench::peakGrowthBytes(start));
        start = bench::startPeak();
        baseline = std::min(baseline, seconds([&] { return readPlainly(path); }, baselineSum));
        baselineGrowth = std::min(baselineGrowth, bench::peakGrowthBytes(start));
        reading = std::min(reading, seconds([&] { return readOnly(path); }, readSum));
    }

    const double mib = 1024.0 * 1024.0;
    const double oursSpeed = double(size) / mib / ours;
    const double baselineSpeed = double(size) / mib / baseline;
    const double ratio = oursSpeed / baselineSpeed;
    const qint64 memoryLimit = size + kRecordAllowance;
    const bool speedMet = ratio >= kMinRatio;
    const bool memoryMet = oursGrowth <= memoryLimit;

    std::printf("baseline: the file read whole and as CSV in plain code (quotes, doubled quotes, line ends), "
                "each field's bytes put together in one reused buffer\n");
    std::printf("file: %.1f MiB, 10 columns (records and fields counted: %lld / %lld)\n", double(size) / mib,
                static_cast<long long>(oursSum), static_cast<long long>(baselineSum));
    std::printf("CSVParser:       %8.1f MiB/s   peak RSS growth %7.1f MiB\n", oursSpeed, double(oursGrowth) / mib);
    std::printf("baseline read:   %8.1f MiB/s   peak RSS growth %7.1f MiB\n", baselineSpeed,
                double(baselineGrowth) / mib);
    std::printf("(reading alone:  %8.1f MiB/s, shared by both)\n", double(size) / mib / reading);
    std::printf("ratio:           %8.2f   target >= %.2f            %s\n", ratio, kMinRatio, speedMet ? "met" : "MISSED");
    std::printf("memory:          %8.1f MiB  target <= %.1f MiB (file + one record) %s\n", double(oursGrowth) / mib,
                double(memoryLimit) / mib, memoryMet ? "met" : "MISSED");
    return speedMet && memoryMet ? 0 : 1;
}
