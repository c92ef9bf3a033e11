#ifndef ZVECTOR_H
#define ZVECTOR_H

#include "ZEnumeration.h"
#include "ZObjectArray.h"

namespace zdr {
namespace util {

class ZVector;
using ZVectorPtr = lang::ZPtr<ZVector>;

// A growable list of objects (never null). Capacity 16 at the start,
// growing to the larger of count + 1 and twice the capacity.
class ZVector : public lang::ZObject {
public:
    ZVector();
    ~ZVector() override;

    ZVector(const ZVector&) = delete;
    ZVector& operator=(const ZVector&) = delete;

    // a null object throws NullPointerException
    void addElement(lang::ZObjectPtr object);
    // index 0..count (count appends); a null object throws NullPointerException
    void insertElementAt(lang::ZObjectPtr object, int index);
    // replaces the element at index; a null object throws NullPointerException
    void setElementAt(lang::ZObjectPtr object, int index);
    // the element, borrowed; a bad index throws ArrayIndexOutOfBoundsException
    lang::ZObject* elementAt(int index);
    lang::ZObject* firstElement();
    lang::ZObject* lastElement();
    // element i into array slot i, for every i below both sizes
    void copyInto(lang::ZObjectArrayPtr array);
    void removeElementAt(int index);
    void removeAllElements();

    // The lookups try each element's equals() on the argument from index 0;
    // a null argument is found nowhere.
    bool contains(lang::ZObjectPtr object);
    bool removeElement(lang::ZObjectPtr object);
    int indexOf(lang::ZObjectPtr object);

    // drops the elements from size on, or adds null slots up to size;
    // a negative size counts as 0
    void setSize(int size);
    int size() const { return count; }
    bool isEmpty() const { return count == 0; }
    int capacity() const { return capacitySlots; }

    // a new enumerator over this vector; it holds a count of the vector
    ZEnumerationPtr elements();

    class ZEnumerator : public lang::ZObject, public ZEnumeration {
    public:
        explicit ZEnumerator(ZVectorPtr vector);
        bool hasMoreElements() override;
        lang::ZObject* nextElement() override;

    private:
        ZVectorPtr vector;
        int index;
    };

private:
    void checkIndex(int index) const;
    void grow(int needed);

    int capacitySlots;
    int count;
    lang::ZObjectPtr* items;
};

} // namespace util
} // namespace zdr

#endif
