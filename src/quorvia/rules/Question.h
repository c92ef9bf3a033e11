// One question: its answer points and its state in the current level.
#pragma once

#include "ZObject.h"
#include "ZObjectArray.h"

#include "Answer.h"

namespace quorvia {

class Question : public zdr::lang::ZObject {
public:
    // Question states.
    static constexpr int STATE_NOT_ASKED = 0;
    static constexpr int STATE_WRONG = 1;
    static constexpr int STATE_SEGMENT_RIGHT = 2;
    static constexpr int STATE_ALMOST = 3;
    static constexpr int STATE_RIGHT = 4;

    Question() = default;

    // Stores the count; the first call also makes the answer array.
    void setAnswerCount(int n);
    void createAnswers();
    void setAnswer(int index, int x, int y);
    void setState(int s);
    // state 0, zone 0, no marker answer; matchedAnswer stays.
    void reset();

    // The index of the centre answer when the segment (0: the zone) holds
    // the whole answer (nine answer points); 0 otherwise.
    int getCentreAnswer(int segment);

    // Scores a choice: stage 0 a segment, stage 1 a sub-segment of the zone.
    bool check(int stage, int number);

    Answer* answerAt(int index) { return answers->get(index).get(); }

    int answerCount = 0;
    AnswerArrayPtr answers;
    int zone = -1;
    int state = STATE_NOT_ASKED;
    int matchedAnswer = 0;
    int markerAnswer = -1;

private:
    bool checkSegment(int number);
    bool checkSubSegment(int number);
};

using QuestionPtr = zdr::lang::ZPtr<Question>;

class QuestionArray : public zdr::lang::ZObjectArrayOf<Question> {
public:
    explicit QuestionArray(int length) : ZObjectArrayOf<Question>(length) {}
};

using QuestionArrayPtr = zdr::lang::ZPtr<QuestionArray>;

}  // namespace quorvia
