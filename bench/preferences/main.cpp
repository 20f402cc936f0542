// The preferences file written (TransportManager::Save) and read back (parse and decode) for a
// store whose string values are nothing but "&" and "<", 256 KB and 1 MB of them. Four times the
// text must take at most five times as long: the work has to stay linear.

#include "BenchTiming.h"
#include "app/TransportManager.h"
#include "app/TransportableDictionary.h"
#include "app/TransportableString.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

namespace {

constexpr qsizetype kSmall = 256 * 1024;
constexpr int kSizeStep = 4;
constexpr double kMaxGrowth = 5.0;
constexpr int kRuns = 5;

volatile qsizetype sink = 0;

// Eight values sharing size characters of "&" and "<".
TransportableDictionary makeStore(qsizetype size)
{
    TransportableDictionary store;
    for (int i = 0; i < 8; ++i)
        store.Value(QStringLiteral("Escaped_%1").arg(i),
                    std::make_shared<TransportableString>(QStringLiteral("&<").repeated(size / 16)));
    return store;
}

struct Times {
    double save = 0;
    double load = 0;
};

Times timesFor(qsizetype size)
{
    const TransportableDictionary store = makeStore(size);
    std::vector<double> saves;
    std::vector<double> loads;
    for (int run = 0; run < kRuns; ++run) {
        QString text;
        saves.push_back(bench::millisecondsOf([&] { text = TransportManager::Save(store); }));
        loads.push_back(bench::millisecondsOf([&] {
            const TransportableItemRef back = TransportManager::DecodeTransportableItem(
                TransportManager::parseDocument(text));
            sink = back ? back->Type() : 0;
        }));
        sink = text.size();
    }
    return {bench::median(saves), bench::median(loads)};
}

bool report(const char* what, double small, double large)
{
    const double growth = large / small;
    const bool met = growth <= kMaxGrowth;
    std::printf("%s\n", what);
    std::printf("  %4lld KB  %9.3f ms\n", static_cast<long long>(kSmall / 1024), small);
    std::printf("  %4lld KB  %9.3f ms\n", static_cast<long long>(kSmall * kSizeStep / 1024), large);
    std::printf("  growth    %9.2fx    target: at most %.0fx for %dx the text  -> %s\n", growth, kMaxGrowth, kSizeStep,
                met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Times small = timesFor(kSmall);
    const Times large = timesFor(kSmall * kSizeStep);
    bool met = report("preferences written, values of \"&\" and \"<\"", small.save, large.save);
    met = report("preferences read back, values of \"&\" and \"<\"", small.load, large.load) && met;
    return met ? 0 : 1;
}
