/*
 * Builds, searches, compares and converts text held as UTF-16 units, with one extra unit for a
 * zero terminator. Every constructor writes that terminator, and compareTo(), the equals()
 * overloads and the pattern search walk to it instead of counting. Derived text comes back as a
 * new string, or in some methods as the same object when nothing changed, so results may be shared
 * and must not be altered. The smart pointer operators reduce both operands to units and a length,
 * then copy them into one new string.
 */
#include "ZString.h"

#include <cstring>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

#include "ZInteger.h"
#include "ZStringBuffer.h"

namespace zdr {
namespace lang {

namespace {

const jchar nullText[] = {'n', 'u', 'l', 'l', 0};
const int nullLength = 4;

[[noreturn]] void throwStringIndex()
{
    throw new ZExceptionBase(ZExceptionBase::StringIndexOutOfBoundsException);
}

// the units of a string, or "null" for a null one
const jchar* unitsOf(const ZStringPtr& s, int& n)
{
    if (s.isNull()) {
        n = nullLength;
        return nullText;
    }
    // The units still belong to the string, so the caller must keep s alive while using them.
    n = s.get()->length();
    return s.get()->units();
}

int unitCount(const jchar* text)
{
    int n = 0;
    while (text[n] != 0)
        n++;
    return n;
}

// text units of any object: its toString(); "null" for a null object
ZStringPtr textOf(ZObject* object)
{
    if (object == nullptr)
        return ZStringPtr(new ZString(nullText, nullLength));
    return object->toString();
}

// decimal text of a 64-bit value
std::u16string decimal(long long value)
{
    // Negating as unsigned gives the right magnitude even for the smallest 64-bit value, which has
    // no positive counterpart.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::u16string digits;
    do {
        // The remainder yields the lowest digit first, hence the insertion at the front.
        digits.insert(digits.begin(), static_cast<jchar>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits.insert(digits.begin(), u'-');
    return digits;
}

// The wide-character case mapping of a Unicode locale, so that letters
// beyond ASCII map too; the plain C functions when it is missing.
locale_t caseLocale()
{
    // Created on the first call and kept for the life of the process. A failed creation is kept
    // too, and then each mapping uses the plain C functions.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

jchar lowerUnit(jchar unit)
{
    locale_t locale = caseLocale();
    wint_t mapped = locale != static_cast<locale_t>(0) ? towlower_l(unit, locale) : std::towlower(unit);
    // A mapping that does not fit one unit is dropped and the unit stays as it was.
    return mapped <= 0xFFFF ? static_cast<jchar>(mapped) : unit;
}

jchar upperUnit(jchar unit)
{
    locale_t locale = caseLocale();
    wint_t mapped = locale != static_cast<locale_t>(0) ? towupper_l(unit, locale) : std::towupper(unit);
    return mapped <= 0xFFFF ? static_cast<jchar>(mapped) : unit;
}

} // namespace

// ---- construction ----

ZString::ZString() : count(0), chars(nullptr), hash(0)
{
    // Even an empty string gets a one-unit buffer for the terminator, so chars is not null after
    // construction.
    init(nullptr, 0);
}

ZString::ZString(const wchar_t* text) : count(0), chars(nullptr), hash(0)
{
    int n = 0;
    // Null text gives an empty string here, whereas the ZStringPtr constructors turn null text
    // into a null pointer.
    if (text != nullptr)
        while (text[n] != 0)
            n++;
    chars = new jchar[n + 1];
    count = n;
    for (int i = 0; i < n; i++)
        chars[i] = static_cast<jchar>(text[i]);
    chars[n] = 0;
}

ZString::ZString(const char16_t* text) : count(0), chars(nullptr), hash(0)
{
    init(text, text != nullptr ? unitCount(text) : 0);
}

ZString::ZString(const char* text) : count(0), chars(nullptr), hash(0)
{
    int n = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
    chars = new jchar[n + 1];
    count = n;
    // Bytes are sign-extended, not decoded: 0x41 gives 0x0041, but 0xE9 gives 0xFFE9. UTF-8 input
    // goes through fromUtf8() instead.
    for (int i = 0; i < n; i++)
        chars[i] = static_cast<jchar>(static_cast<int16_t>(static_cast<signed char>(text[i])));
    chars[n] = 0;
}

ZString::ZString(const jchar* units, int length) : count(0), chars(nullptr), hash(0)
{
    init(units, length);
}

ZString::ZString(ZcharArrayPtr units) : count(0), chars(nullptr), hash(0)
{
    // A null array throws NullPointerException at the first arrow. The units are copied, so later
    // changes to the array do not reach the string.
    init(units->data, units->length > 0 ? units->length : 0);
}

ZString::ZString(const jchar* a, int na, const jchar* b, int nb) : count(na + nb), chars(nullptr), hash(0)
{
    // One allocation takes both parts, which lets concatenation copy each unit just once.
    chars = new jchar[count + 1];
    if (na > 0)
        std::memcpy(chars, a, na * sizeof(jchar));
    if (nb > 0)
        std::memcpy(chars + na, b, nb * sizeof(jchar));
    chars[count] = 0;
}

void ZString::init(const jchar* units, int length)
{
    if (length < 0)
        length = 0;
    chars = new jchar[length + 1];
    count = length;
    if (length > 0)
        std::memcpy(chars, units, length * sizeof(jchar));
    chars[length] = 0;
}

ZString::~ZString()
{
    delete[] chars;
}

// ---- UTF-8 ----

ZStringPtr ZString::fromUtf8(const std::string& text)
{
    std::u16string out;
    // No input byte yields more than one unit, so the byte count is always enough room.
    out.reserve(text.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned c = p[i];
        int extra;
        unsigned cp;
        if (c < 0x80) {
            out.push_back(static_cast<jchar>(c));
            i++;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // Reached by stray continuation bytes, by 0xC0 and 0xC1, which could only start
            // overlong forms, and by 0xF5 and above. Only this byte is consumed.
            out.push_back(0xFFFD);
            i++;
            continue;
        }
        // j ends as the number of bytes read, lead included; the loop stops early at the end of
        // the input or at a byte that is no continuation. For E2 82 AC, cp goes from 2 to 0x82 to
        // 0x20AC.
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra) && i + j < n && (p[i + j] & 0xC0) == 0x80; j++)
            cp = (cp << 6) | (p[i + j] & 0x3F);
        bool complete = j == static_cast<size_t>(extra) + 1;
        // Two-byte forms need no test, because their lead range starts at 0xC2.
        bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        bool invalid = cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        if (!complete || overlong || invalid) {
            // One U+FFFD stands for the lead and the continuation bytes read with it. The byte
            // that broke the sequence is decoded afresh: E2 82 41 gives U+FFFD, then 'A'.
            out.push_back(0xFFFD);
            i += complete ? j : (j > 1 ? j : 1);
            continue;
        }
        if (cp >= 0x10000) {
            // For U+1F600 this leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give
            // the pair D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(cp));
        }
        i += j;
    }
    return ZStringPtr(new ZString(out.data(), static_cast<int>(out.size())));
}

std::string ZString::toUtf8() const
{
    std::string out;
    out.reserve(count);
    for (int i = 0; i < count; i++) {
        unsigned cp = chars[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            // Reverses the split made in fromUtf8(): D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step of i consumes the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            i++;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // An unpaired surrogate has no UTF-8 form, so it is written as U+FFFD and does not
            // survive a round trip.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

ZStringPtr ZString::valueOf(int value)
{
    return ZInteger::toString(value);
}

// ---- ZObject operations ----

ZStringPtr ZString::toString()
{
    // The answer counts a reference on this very object, so the string must have been created with
    // new. If nobody else holds it, dropping the answer destroys it.
    return ZStringPtr(this);
}

int ZString::hashCode()
{
    // Zero means not computed yet, so a string whose hash really is 0 is hashed again on each
    // call. The cached value holds only while the units stay unchanged. "ab" gives 31 * 97 + 98 =
    // 3105.
    if (hash == 0 && count > 0) {
        uint32_t h = 0;
        for (int i = 0; i < count; i++)
            h = 31 * h + chars[i];
        hash = static_cast<int>(h);
    }
    return hash;
}

bool ZString::equals(ZObject* other)
{
    if (other == nullptr)
        return false;
    // Any object is compared through its text, so the string "5" equals a ZInteger of 5, although
    // ZInteger::equals() answers false the other way round.
    ZStringPtr text = other->toString();
    if (text.isNull())
        return false;
    const jchar* a = chars;
    const jchar* b = text.get()->chars;
    int i = 0;
    while (a[i] != 0 && a[i] == b[i])
        i++;
    return a[i] == b[i];
}

bool ZString::equals(ZStringPtr other)
{
    // Tested first because compareTo() throws NullPointerException for a null argument.
    if (other.isNull())
        return false;
    return compareTo(other) == 0;
}

bool ZString::equals(const wchar_t* text)
{
    if (text == nullptr)
        return false;
    int i = 0;
    while (chars[i] != 0 && chars[i] == static_cast<jchar>(text[i]))
        i++;
    return chars[i] == static_cast<jchar>(text[i]);
}

// ---- comparison and search ----

int ZString::compareTo(ZStringPtr other)
{
    const jchar* b = other->chars;
    for (int i = 0;; i++) {
        // The terminator is lower than any other unit, so a prefix sorts first: "ab" against "abc"
        // compares 0 with 'c' and gives -1. The result is a sign, not a distance.
        if (chars[i] != b[i])
            return chars[i] < b[i] ? -1 : 1;
        if (chars[i] == 0)
            return 0;
    }
}

bool ZString::startsWith(ZStringPtr prefix)
{
    int n = prefix->count;
    if (n > count)
        return false;
    return std::memcmp(chars, prefix->chars, n * sizeof(jchar)) == 0;
}

bool ZString::endsWith(ZStringPtr suffix)
{
    int n = suffix->count;
    // Keeps the comparison below from starting before the buffer.
    if (n > count)
        return false;
    return std::memcmp(chars + count - n, suffix->chars, n * sizeof(jchar)) == 0;
}

int ZString::indexOf(jchar unit)
{
    return indexOf(unit, 0);
}

int ZString::indexOf(jchar unit, int start)
{
    if (start < 0)
        start = 0;
    for (int i = start; i < count; i++)
        if (chars[i] == unit)
            return i;
    return -1;
}

int ZString::indexOf(ZStringPtr pattern)
{
    return indexOf(pattern, 0);
}

int ZString::indexOf(ZStringPtr pattern, int start)
{
    const jchar* p = pattern->chars;
    if (start < 0)
        start = 0;
    // A start equal to count is allowed, since the terminator can be read there; an empty pattern
    // matches at that position.
    if (start > count)
        return -1;
    for (int i = start;; i++) {
        int k = 0;
        // The terminator of this string differs from every nonzero pattern unit, so the scan
        // cannot run past the buffer.
        while (p[k] != 0 && chars[i + k] == p[k])
            k++;
        if (p[k] == 0)
            return i;
        if (chars[i] == 0)
            return -1;
    }
}

int ZString::lastIndexOf(jchar unit)
{
    for (int i = count - 1; i >= 0; i--)
        if (chars[i] == unit)
            return i;
    return -1;
}

jchar ZString::charAt(int index)
{
    if (index < 0 || index >= count)
        throwStringIndex();
    return chars[index];
}

// ---- derived strings ----

ZStringPtr ZString::substring(int begin, int end)
{
    // These tests also bound begin by count. A begin equal to end gives an empty string.
    if (begin < 0 || end > count || end < begin)
        throwStringIndex();
    return ZStringPtr(new ZString(chars + begin, end - begin));
}

ZStringPtr ZString::substring(int begin)
{
    return substring(begin, count);
}

ZStringPtr ZString::trim()
{
    int begin = 0;
    int end = count;
    // Strips the space and every control unit below it; other blanks such as U+00A0 stay.
    while (begin < end && chars[begin] <= 32)
        begin++;
    while (end > begin && chars[end - 1] <= 32)
        end--;
    if (begin == 0 && end == count)
        return ZStringPtr(this);
    return ZStringPtr(new ZString(chars + begin, end - begin));
}

ZStringPtr ZString::toLowerCase()
{
    // Writing into chars is acceptable only while the copy is unshared and its hash not yet
    // computed. Mapping goes unit by unit, so the length cannot change.
    ZString* s = new ZString(chars, count);
    for (int i = 0; i < count; i++)
        s->chars[i] = lowerUnit(chars[i]);
    return ZStringPtr(s);
}

ZStringPtr ZString::toUpperCase()
{
    ZString* s = new ZString(chars, count);
    for (int i = 0; i < count; i++)
        s->chars[i] = upperUnit(chars[i]);
    return ZStringPtr(s);
}

ZStringPtr ZString::replace(jchar oldUnit, jchar newUnit)
{
    if (count == 0)
        return ZStringPtr(this);
    ZString* s = new ZString(chars, count);
    for (int i = 0; i < count; i++)
        if (s->chars[i] == oldUnit)
            s->chars[i] = newUnit;
    return ZStringPtr(s);
}

ZStringPtr ZString::replace(ZStringPtr target, ZStringPtr replacement)
{
    // An empty target would match everywhere without advancing: the text
    // stays as it is.
    if (count == 0 || target->count == 0)
        return ZStringPtr(this);
    // Searching before the buffer is made lets text without a match come back as the same object.
    int at = indexOf(target, 0);
    if (at < 0)
        return ZStringPtr(this);
    ZStringBufferPtr buffer = new ZStringBuffer();
    int from = 0;
    while (at >= 0) {
        buffer->append(substring(from, at));
        buffer->append(replacement);
        // The search resumes behind the match in the original text, so matches do not overlap and
        // inserted text is not searched. Replacing "aa" by "b" in "aaa" gives "ba".
        from = at + target->count;
        at = indexOf(target, from);
    }
    buffer->append(substring(from));
    return buffer->toString();
}

ZStringPtr ZString::concat(ZStringPtr other)
{
    return ZStringPtr(this) + other;
}

// The platform's active 8-bit code page is taken as Latin-1 on Linux:
// units below 256 are their own byte, every other unit becomes '?'.
ZbyteArrayPtr ZString::encode(bool terminated)
{
    // The array starts zero-filled, so the extra element is already the terminator.
    ZbyteArrayPtr bytes = new ZbyteArray(count + (terminated ? 1 : 0));
    for (int i = 0; i < count; i++)
        bytes->data[i] = static_cast<jbyte>(chars[i] < 256 ? chars[i] : '?');
    return bytes;
}

ZbyteArrayPtr ZString::getBytes()
{
    return encode(false);
}

ZbyteArrayPtr ZString::getBytesTerminated()
{
    return encode(true);
}

ZcharArrayPtr ZString::toCharArray()
{
    ZcharArrayPtr array = new ZcharArray(count);
    // An empty array has no store, so there is nothing to copy into.
    if (count > 0)
        std::memcpy(array->data, chars, count * sizeof(jchar));
    return array;
}

// ---- ZStringPtr ----

ZStringPtr::ZStringPtr(const wchar_t* text)
    : ZPtr<ZString>(text != nullptr ? new ZString(text) : nullptr)
{
}

ZStringPtr::ZStringPtr(const char16_t* text)
    : ZPtr<ZString>(text != nullptr ? new ZString(text) : nullptr)
{
}

ZStringPtr::ZStringPtr(const char* text)
    : ZPtr<ZString>(text != nullptr ? new ZString(text) : nullptr)
{
}

ZStringPtr& ZStringPtr::operator=(const wchar_t* text)
{
    ZStringPtr s(text);
    ZPtr<ZString>::operator=(s);
    return *this;
}

ZStringPtr& ZStringPtr::operator=(const char16_t* text)
{
    // The new string is complete before the old one is released, so text may even point into the
    // string held until now.
    ZStringPtr s(text);
    ZPtr<ZString>::operator=(s);
    return *this;
}

ZStringPtr& ZStringPtr::operator=(const char* text)
{
    ZStringPtr s(text);
    ZPtr<ZString>::operator=(s);
    return *this;
}

// A null operand contributes the text "null", so the answer is never null.
ZStringPtr ZStringPtr::operator+(const ZStringPtr& other) const
{
    int na, nb;
    const jchar* a = unitsOf(*this, na);
    const jchar* b = unitsOf(other, nb);
    return ZStringPtr(new ZString(a, na, b, nb));
}

ZStringPtr ZStringPtr::operator+(const wchar_t* text) const
{
    return *this + ZStringPtr(text);
}

ZStringPtr ZStringPtr::operator+(const char16_t* text) const
{
    int na;
    const jchar* a = unitsOf(*this, na);
    // Copies straight from text, without the temporary string that the wchar_t form builds.
    if (text == nullptr)
        return ZStringPtr(new ZString(a, na, nullText, nullLength));
    return ZStringPtr(new ZString(a, na, text, unitCount(text)));
}

ZStringPtr ZStringPtr::operator+(const char* text) const
{
    return *this + ZStringPtr(text);
}

ZStringPtr ZStringPtr::operator+(int value) const
{
    return *this + static_cast<long long>(value);
}

ZStringPtr ZStringPtr::operator+(long long value) const
{
    int na;
    const jchar* a = unitsOf(*this, na);
    std::u16string digits = decimal(value);
    return ZStringPtr(new ZString(a, na, digits.data(), static_cast<int>(digits.size())));
}

ZStringPtr ZStringPtr::operator+(jchar unit) const
{
    int na;
    const jchar* a = unitsOf(*this, na);
    return ZStringPtr(new ZString(a, na, &unit, 1));
}

ZStringPtr ZStringPtr::operator+(wchar_t unit) const
{
    return *this + static_cast<jchar>(unit);
}

ZStringPtr ZStringPtr::operator+(char unit) const
{
    // Sign-extends the byte, matching what ZString(const char*) does with each of its bytes.
    return *this + static_cast<jchar>(static_cast<int16_t>(static_cast<signed char>(unit)));
}

ZStringPtr ZStringPtr::operator+(const ZPtr<ZObject>& object) const
{
    // An object whose toString() answers null also ends up as "null", through the operator called
    // here.
    return *this + textOf(object.get());
}

// Makes a new string and points this holder at it, so other holders keep the old text. Each call
// copies all the text gathered so far.
ZStringPtr& ZStringPtr::operator+=(const ZStringPtr& other)
{
    *this = *this + other;
    return *this;
}

ZStringPtr& ZStringPtr::operator+=(const wchar_t* text)
{
    *this = *this + text;
    return *this;
}

ZStringPtr& ZStringPtr::operator+=(int value)
{
    *this = *this + value;
    return *this;
}

ZStringPtr& ZStringPtr::operator+=(jchar unit)
{
    *this = *this + unit;
    return *this;
}

ZStringPtr& ZStringPtr::operator+=(wchar_t unit)
{
    *this = *this + unit;
    return *this;
}

bool ZStringPtr::operator==(const wchar_t* text) const
{
    // Compares text, unlike the identity operators of ZPtrBase. A null pointer equals no text, not
    // even a null one.
    if (isNull())
        return false;
    return get()->equals(text);
}

// Lets plain text stand on the left of a concatenation, where null text reads as "null" too.
ZStringPtr operator+(const wchar_t* text, const ZStringPtr& s)
{
    return ZStringPtr(text) + s;
}

ZStringPtr operator+(const char16_t* text, const ZStringPtr& s)
{
    return ZStringPtr(text) + s;
}

ZStringPtr operator+(const char* text, const ZStringPtr& s)
{
    return ZStringPtr(text) + s;
}

} // namespace lang
} // namespace zdr
