/*
 * Keeps counted object pointers in one array whose first count slots are in use. Additions pass
 * through grow, which moves the pointers to a larger array, and removals close the gap and clear
 * the freed slot. Slots from count on stay null, which setSize relies on when it lengthens the
 * vector. Enumerators read the live vector by index.
 */
#include "ZVector.h"

namespace zdr {
namespace util {

using lang::ZExceptionBase;
using lang::ZObject;
using lang::ZObjectPtr;

namespace {

[[noreturn]] void throwNull()
{
    throw new ZExceptionBase(ZExceptionBase::NullPointerException);
}

} // namespace

ZVector::ZVector() : capacitySlots(16), count(0), items(new ZObjectPtr[16])
{
}

ZVector::~ZVector()
{
    removeAllElements();
    delete[] items;
}

void ZVector::checkIndex(int index) const
{
    if (index < 0 || index >= count)
        lang::throwArrayIndexOutOfBounds();
}

void ZVector::grow(int needed)
{
    if (capacitySlots >= needed)
        return;
    // At least doubles, so repeated appends seldom copy: from 16 slots, a need of 17 gives 32 and
    // a need of 40 gives 40.
    int doubled = capacitySlots > 0x3FFFFFFF ? 0x7FFFFFFF : 2 * capacitySlots;
    int newCapacity = needed > doubled ? needed : doubled;
    ZObjectPtr* store = new ZObjectPtr[newCapacity];
    for (int i = 0; i < count; i++)
        store[i] = std::move(items[i]);
    delete[] items;
    items = store;
    capacitySlots = newCapacity;
}

void ZVector::addElement(ZObjectPtr object)
{
    if (object.isNull())
        throwNull();
    grow(count + 1);
    items[count] = std::move(object);
    count++;
}

void ZVector::insertElementAt(ZObjectPtr object, int index)
{
    // Both checks come before any change, so a refused call leaves the vector as it was.
    if (object.isNull())
        throwNull();
    if (index < 0 || index > count)
        lang::throwArrayIndexOutOfBounds();
    grow(count + 1);
    // Runs from the end so that no element is overwritten: inserting at 1 among 3 moves slot 2 to
    // 3, then 1 to 2.
    for (int i = count; i > index; i--)
        items[i] = std::move(items[i - 1]);
    items[index] = std::move(object);
    count++;
}

void ZVector::setElementAt(ZObjectPtr object, int index)
{
    if (object.isNull())
        throwNull();
    checkIndex(index);
    items[index] = std::move(object);
}

ZObject* ZVector::elementAt(int index)
{
    checkIndex(index);
    return items[index].get();
}

ZObject* ZVector::firstElement()
{
    if (count == 0)
        throw new ZExceptionBase(ZExceptionBase::NoSuchElementException);
    return items[0].get();
}

ZObject* ZVector::lastElement()
{
    if (count == 0)
        throw new ZExceptionBase(ZExceptionBase::NoSuchElementException);
    return items[count - 1].get();
}

void ZVector::copyInto(lang::ZObjectArrayPtr array)
{
    // Array slots beyond the vector's size keep what they held.
    for (int i = 0; i < count && i < array->length; i++)
        array->at(i) = items[i];
}

void ZVector::removeElementAt(int index)
{
    checkIndex(index);
    // The element leaves the vector before it is released, so a destructor
    // that looks at this vector sees it consistent.
    ZObjectPtr removed = std::move(items[index]);
    for (int i = index; i < count - 1; i++)
        items[i] = std::move(items[i + 1]);
    count--;
    items[count].release();
}

void ZVector::removeAllElements()
{
    int n = count;
    // Cleared first, so a destructor run by a release sees an empty vector. The capacity is kept.
    count = 0;
    for (int i = 0; i < n; i++)
        items[i].release();
}

int ZVector::indexOf(ZObjectPtr object)
{
    if (object.isNull())
        return -1;
    for (int i = 0; i < count; i++)
        if (items[i]->equals(object.get()))
            return i;
    return -1;
}

bool ZVector::contains(ZObjectPtr object)
{
    return indexOf(object) >= 0;
}

bool ZVector::removeElement(ZObjectPtr object)
{
    // Only the first equal element is removed; later ones stay.
    int index = indexOf(object);
    if (index < 0)
        return false;
    removeElementAt(index);
    return true;
}

void ZVector::setSize(int size)
{
    if (size < 0)
        size = 0;
    while (count > size) {
        // Lowered before the release, so the departing element is already outside the vector if
        // its destructor looks.
        count--;
        items[count].release();
    }
    if (size > capacitySlots)
        grow(size);
    count = size;
}

ZEnumerationPtr ZVector::elements()
{
    return ZEnumerationPtr(new ZEnumerator(ZVectorPtr(this)));
}

ZVector::ZEnumerator::ZEnumerator(ZVectorPtr vector) : vector(vector), index(0)
{
    owner = this;
}

bool ZVector::ZEnumerator::hasMoreElements()
{
    return index < vector->count;
}

ZObject* ZVector::ZEnumerator::nextElement()
{
    if (index >= vector->count)
        return nullptr;
    // Elements appended during a walk are still reached, but removing one already returned shifts
    // the rest down and makes the walk skip one.
    return vector->items[index++].get();
}

} // namespace util
} // namespace zdr
