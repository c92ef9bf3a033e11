// One answer point of a question, in map coordinates.
#pragma once

#include "ZObject.h"
#include "ZObjectArray.h"

namespace quorvia {

class Answer : public zdr::lang::ZObject {
public:
    Answer() = default;

    void setPoint(int px, int py);

    // The segment 1..9 of the point on the whole map, or with inner its
    // sub-segment 1..9 inside its segment.
    int getSegment(bool inner) const;
    bool isInSegment(bool inner, int number) const;

    int x = 0;
    int y = 0;
};

using AnswerPtr = zdr::lang::ZPtr<Answer>;

class AnswerArray : public zdr::lang::ZObjectArrayOf<Answer> {
public:
    explicit AnswerArray(int length) : ZObjectArrayOf<Answer>(length) {}
};

using AnswerArrayPtr = zdr::lang::ZPtr<AnswerArray>;

}  // namespace quorvia
