// The preferences file written (TransportManager::Save) for a store whose string values are nothing
// but "&" and "<", 1 MB and 4 MB of them. Four times the text must take at most five times as
// long: the writing has to stay linear.

#include "BenchTiming.h"
#include "app/TransportManager.h"
#include "app/TransportableDictionary.h"
#include "app/TransportableString.h"

#include <QCoreApplication>

namespace {

constexpr qsizetype kSmall = 256 * 1024;
constexpr int kSizeStep = 4;
constexpr double kMaxGrowth = 5.0;
constexpr int kRuns = 41;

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const TransportableDictionary smallStore = makeStore(kSmall);
    const TransportableDictionary largeStore = makeStore(kSmall * kSizeStep);
    const bool met = bench::compareGrowth(
        "preferences written, values of \"&\" and \"<\"", kSmall / 1024, kSizeStep, kRuns,
        [&](bool large) { sink = TransportManager::Save(large ? largeStore : smallStore).size(); }, kMaxGrowth);
    return met ? 0 : 1;
}
