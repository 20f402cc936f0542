#include "host/CoreFoundationHost.h"

#include "host/CFHostObject.h"

#include <QHash>

#include <vector>

namespace cfhost {

namespace detail {

namespace {
// A reference: generation in bits 22..30 (never 0, so no live reference is 0 and every one is
// positive), slot in bits 0..21. Slot 0 is never used.
constexpr int kSlotBits = 22;
constexpr quint32 kSlotMask = (1u << kSlotBits) - 1;
constexpr quint32 kGenerationLimit = 1u << (31 - kSlotBits);
} // namespace

class Table {
public:
    static Table& instance()
    {
        // Never destroyed: objects that live for the whole run (the main bundle, the boolean
        // constants) would otherwise be torn down at exit in no useful order.
        static Table* table = new Table;
        return *table;
    }

    CFTypeRef insert(std::unique_ptr<Object> object, bool immortal)
    {
        quint32 slot = 0;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else if (m_slots.size() <= kSlotMask) {
            slot = quint32(m_slots.size());
            m_slots.push_back(Slot{});
        } else {
            return 0;
        }
        object->m_immortal = immortal;
        m_slots[slot].object = std::move(object);
        ++m_live;
        return CFTypeRef((m_slots[slot].generation << kSlotBits) | slot);
    }

    Object* find(CFTypeRef ref) const
    {
        if (ref <= 0)
            return nullptr;
        const quint32 slot = quint32(ref) & kSlotMask;
        const quint32 generation = quint32(ref) >> kSlotBits;
        if (slot == 0 || slot >= m_slots.size() || m_slots[slot].generation != generation)
            return nullptr;
        return m_slots[slot].object.get();
    }

    void release(CFTypeRef ref)
    {
        Object* object = find(ref);
        // A stale reference, or a release that a permanent object has no retain for, is refused:
        // nothing is freed twice, but the caller's fault is counted.
        if (!object) {
            if (ref != 0)
                ++m_refused;
            return;
        }
        if (object->m_retainCount > 1) {
            --object->m_retainCount;
            return;
        }
        if (object->m_immortal) {
            ++m_refused;
            return;
        }
        const quint32 slot = quint32(ref) & kSlotMask;
        // Take the object out before destroying it: a container releases its elements from its
        // destructor, which re-enters the table.
        std::unique_ptr<Object> dying = std::move(m_slots[slot].object);
        quint32& generation = m_slots[slot].generation;
        generation = generation + 1 < kGenerationLimit ? generation + 1 : 1;
        m_free.push_back(slot);
        --m_live;
        dying.reset();
    }

    void retain(Object& object) { ++object.m_retainCount; }
    CFIndex retainCount(const Object& object) const { return object.m_retainCount; }
    int live() const { return m_live; }
    int refused() const { return m_refused; }

private:
    Table() { m_slots.push_back(Slot{}); }

    struct Slot {
        std::unique_ptr<Object> object;
        quint32 generation = 1;
    };
    std::vector<Slot> m_slots;
    std::vector<quint32> m_free;
    int m_live = 0;
    int m_refused = 0;
};

Object::~Object() = default;

CFHashCode Object::hash() const
{
    return CFHashCode(qHash(quintptr(this)));
}

QString Object::description() const
{
    return QStringLiteral("<object of type %1>").arg(typeID());
}

CFTypeRef insert(std::unique_ptr<Object> object, bool immortal)
{
    return object ? Table::instance().insert(std::move(object), immortal) : 0;
}

Object* find(CFTypeRef ref)
{
    return Table::instance().find(ref);
}

} // namespace detail

using detail::Table;

CFTypeRef CFRetain(CFTypeRef ref)
{
    detail::Object* object = detail::find(ref);
    if (!object)
        return 0;
    Table::instance().retain(*object);
    return ref;
}

void CFRelease(CFTypeRef ref)
{
    Table::instance().release(ref);
}

CFIndex CFGetRetainCount(CFTypeRef ref)
{
    const detail::Object* object = detail::find(ref);
    return object ? Table::instance().retainCount(*object) : 0;
}

CFTypeID CFGetTypeID(CFTypeRef ref)
{
    const detail::Object* object = detail::find(ref);
    return object ? object->typeID() : 0;
}

bool CFEqual(CFTypeRef a, CFTypeRef b)
{
    const detail::Object* first = detail::find(a);
    const detail::Object* second = detail::find(b);
    if (!first || !second)
        return false;
    return first == second || (first->typeID() == second->typeID() && first->equals(*second));
}

CFHashCode CFHash(CFTypeRef ref)
{
    const detail::Object* object = detail::find(ref);
    return object ? object->hash() : 0;
}

CFStringRef CFCopyDescription(CFTypeRef ref)
{
    const detail::Object* object = detail::find(ref);
    return object ? createString(object->description()) : 0;
}

int liveObjectCount()
{
    return Table::instance().live();
}

int refusedReleaseCount()
{
    return Table::instance().refused();
}

} // namespace cfhost
