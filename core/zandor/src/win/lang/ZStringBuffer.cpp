/*
 * Builds text in one heap store that grows as units are added. The appends reserve room for the
 * new units plus one zero unit, write at the end and raise count; those taking a ZStringPtr, a
 * char16_t text or a jchar go through appendUnits, and the narrower forms convert first. The zero
 * tail holds because new stores are zero-filled and setLength clears what it cuts off. toString
 * copies the units, so later edits leave earlier results alone.
 */
#include "ZStringBuffer.h"

#include <cstring>

#include "ZInteger.h"

namespace zdr {
namespace lang {

ZStringBuffer::ZStringBuffer() : count(0), capacityUnits(16), units(new jchar[16]())
{
}

ZStringBuffer::ZStringBuffer(ZStringPtr text) : count(0), capacityUnits(0), units(nullptr)
{
    // Reading the length comes before the allocation, so a null text throws while there is still
    // no store to leak.
    int n = text->length();
    capacityUnits = n + 1;
    units = new jchar[capacityUnits]();
    std::memcpy(units, text->units(), n * sizeof(jchar));
    count = n;
}

ZStringBuffer::~ZStringBuffer()
{
    delete[] units;
}

// Here needed includes the closing zero unit. Capacity doubles unless more is asked: from 16, a
// need of 21 gives 32, but a need of 41 gives 41.
void ZStringBuffer::ensureCapacity(int needed)
{
    if (capacityUnits >= needed)
        return;
    int grown = capacityUnits > (0x7FFFFFFF / 2) ? 0x7FFFFFFF : 2 * capacityUnits;
    int newCapacity = needed > grown ? needed : grown;
    jchar* store = new jchar[newCapacity]();
    std::memcpy(store, units, count * sizeof(jchar));
    delete[] units;
    units = store;
    capacityUnits = newCapacity;
}

void ZStringBuffer::appendUnits(const jchar* text, int n)
{
    ensureCapacity(count + n + 1);
    std::memcpy(units + count, text, n * sizeof(jchar));
    count += n;
}

ZStringBufferPtr ZStringBuffer::append(ZStringPtr text)
{
    if (text.isNull()) {
        static const jchar nullText[] = {'n', 'u', 'l', 'l'};
        appendUnits(nullText, 4);
    } else {
        appendUnits(text->units(), text->length());
    }
    return ZStringBufferPtr(this);
}

ZStringBufferPtr ZStringBuffer::append(const wchar_t* text)
{
    if (text == nullptr)
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    int n = 0;
    while (text[n] != 0)
        n++;
    ensureCapacity(count + n + 1);
    for (int i = 0; i < n; i++)
        units[count + i] = static_cast<jchar>(text[i]);
    count += n;
    return ZStringBufferPtr(this);
}

ZStringBufferPtr ZStringBuffer::append(const char16_t* text)
{
    if (text == nullptr)
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    int n = 0;
    while (text[n] != 0)
        n++;
    appendUnits(text, n);
    return ZStringBufferPtr(this);
}

ZStringBufferPtr ZStringBuffer::append(jchar unit)
{
    appendUnits(&unit, 1);
    return ZStringBufferPtr(this);
}

ZStringBufferPtr ZStringBuffer::append(wchar_t unit)
{
    return append(static_cast<jchar>(unit));
}

ZStringBufferPtr ZStringBuffer::append(char unit)
{
    // Going through signed char makes the result the same whether plain char is signed or not:
    // byte 0xE9 becomes unit 0xFFE9.
    return append(static_cast<jchar>(static_cast<int16_t>(static_cast<signed char>(unit))));
}

ZStringBufferPtr ZStringBuffer::append(int value)
{
    return append(ZInteger::toString(value));
}

void ZStringBuffer::setLength(int n)
{
    if (n < 0)
        throw new ZExceptionBase(ZExceptionBase::StringIndexOutOfBoundsException);
    ensureCapacity(n + 1);
    // Cutting a length of 5 to 2 zeroes units 2 to 4, so a later setLength(5) shows zeros and not
    // the old text.
    for (int i = n; i < count; i++)
        units[i] = 0;
    count = n;
}

void ZStringBuffer::checkIndex(int index) const
{
    if (index < 0 || index >= count)
        throw new ZExceptionBase(ZExceptionBase::StringIndexOutOfBoundsException);
}

jchar ZStringBuffer::charAt(int index)
{
    checkIndex(index);
    return units[index];
}

void ZStringBuffer::setCharAt(int index, jchar unit)
{
    checkIndex(index);
    units[index] = unit;
}

ZStringPtr ZStringBuffer::toString()
{
    return ZStringPtr(new ZString(units, count));
}

} // namespace lang
} // namespace zdr
