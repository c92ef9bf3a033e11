/*
 * Scores a player's choice on a map split into nine segments, each split again into nine
 * sub-segments. check with stage 0 looks for an answer point in the chosen segment and stores it
 * as zone; stage 1 then looks only inside that zone, so it relies on an earlier stage 0 success.
 * The outcome is left in state and matchedAnswer.
 */
#include "Question.h"

#include "GUIRect.h"
#include "GameLogic.h"

namespace quorvia {

using gamelib::GUIRect;

void Question::setAnswerCount(int n)
{
    answerCount = n;
    if (answers.isNull()) {
        createAnswers();
    }
}

void Question::createAnswers()
{
    answers = new AnswerArray(answerCount);
    for (int i = 0; i < answerCount; i++) {
        answers->at(i) = new Answer();
    }
}

void Question::setAnswer(int index, int x, int y)
{
    answers->get(index)->setPoint(x, y);
}

void Question::setState(int s)
{
    state = s;
}

void Question::reset()
{
    state = STATE_NOT_ASKED;
    zone = 0;
    markerAnswer = -1;
}

int Question::getCentreAnswer(int segment)
{
    if (segment == 0) {
        segment = zone;
    }
    int inSegment = 0;
    int centre = 0;
    for (int i = 0; i < answers->length; i++) {
        Answer* a = answerAt(i);
        if (a->isInSegment(false, segment)) {
            inSegment++;
            // Sub-segment 5 is the middle cell of the three by three grid.
            if (a->isInSegment(true, 5)) {
                centre = i;
            }
        }
    }
    return inSegment == 9 ? centre : 0;
}

bool Question::check(int stage, int number)
{
    return stage == 0 ? checkSegment(number) : checkSubSegment(number);
}

bool Question::checkSegment(int number)
{
    for (int i = 0; i < answers->length; i++) {
        if (answers->get(i)->isInSegment(false, number)) {
            state = STATE_SEGMENT_RIGHT;
            zone = number;
            // zone must be set before this call, because segment 0 tells getCentreAnswer to use
            // it.
            int centre = getCentreAnswer(0);
            if (centre != 0) {
                matchedAnswer = centre;
                state = STATE_RIGHT;
            }
            return true;
        }
    }
    state = STATE_WRONG;
    return false;
}

bool Question::checkSubSegment(int number)
{
    if (number < 1 || number > 9) {
        return false;  // a time-out matches nothing
    }
    // All points are tried for an exact hit first, so a near miss cannot win over one.
    for (int i = 0; i < answers->length; i++) {
        Answer* a = answerAt(i);
        if (a->isInSegment(false, zone) && a->isInSegment(true, number)) {
            matchedAnswer = i;
            state = STATE_RIGHT;
            return true;
        }
    }
    int s = GameLogic::segmentSize;
    int c = s / 3;
    int e = static_cast<int>(c * 0.15);
    // The chosen cell widened by 15 percent on each side. With s = 90, c is 30 and e is 4, so
    // number 5 starts at 26, 26 with a side of 38.
    GUIRect almost(c * ((number - 1) % 3) - e, ((number - 1) / 3) * c - e, c + 2 * e, c + 2 * e);
    for (int i = 0; i < answers->length; i++) {
        Answer* a = answerAt(i);
        // The remainder turns map coordinates into coordinates within the segment, which is what
        // the rectangle uses.
        if (a->isInSegment(false, zone) && GUIRect::contains(almost, a->x % s, a->y % s)) {
            state = STATE_ALMOST;
            return true;
        }
    }
    return false;
}

}  // namespace quorvia
