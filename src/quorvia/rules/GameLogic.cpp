/*
 * Holds a quiz game's rules and state: loading checks all the data once, and play then relies on
 * it. init reads the tours and answer points, then verifies every tour and level, so later
 * divisions and lookups need no checks of their own. In play, startLevel banks the previous
 * level's points and draws a question. Each choose call scores one choice and leads to the zoom
 * stage, the next question or finishLevel, leaving the outcome in resultState and nextPlayState.
 * Because choose has already drawn the next question by then, the highlight and marker queries
 * work on previousQuestion.
 */
#include "GameLogic.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "DataError.h"
#include "GameLib.h"
#include "ZDataInputStream.h"
#include "ZExceptionBase.h"
#include "ZInteger.h"

namespace quorvia {

using zdr::io::ZDataInputStream;
using zdr::io::ZDataInputStreamPtr;
using zdr::io::ZInputStreamPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZInteger;
using zdr::lang::ZintArray;
using zdr::lang::ZString;
using zdr::lang::ZStringPtr;
using zdr::util::ZRandom;
using zdr::util::ZRandomPtr;
using gamelib::GUIPoint;
using gamelib::StringManagerPtr;

// Set by loadPoints and read by getAnswerPoint, so the latest points file loaded decides the value
// for all instances.
int GameLogic::segmentSize = 0;

namespace {

// These names appear only in error messages: the two tables reach init as arguments and loadPoints
// names its resource itself, so a change here does not change what is read.
const char* const kToursFile = "tours_params.dat";
const char* const kLevelsFile = "levels.dat";
const char* const kPointsFile = "points.bin";

// Key suffixes of one tour, in the order of Tour::setParams, then maxPoints.
const wchar_t* const kTourKeys[] = {
    L"_POINTS1", L"_POINTS2", L"_BONUS1", L"_BONUS2", L"_BONUS3", L"_PASS_POINTS",
    L"_BONUS_PASS_POINTS", L"_THINKING_TIME", L"_LOST_POINTS", L"_MAX_POINTS",
};

// Levels per unlocking group within a tour.
const int kGroupSizes[] = {1, 3, 2, 1};

// openHigh before a pass -> the new open window.
struct Unlock {
    // Matched against openHigh, not against the level just passed.
    int before;
    int low;
    int high;
};
// Passing any level of the open window opens the next window: with 1..3 open, passing level 2
// finds the row for 3 and opens 4..5. No row starts from 20, so passing the last level leaves the
// window as it is.
const Unlock kUnlocks[] = {
    {0, 1, 3},    {3, 4, 5},    {5, 6, 6},    {6, 7, 7},    {7, 8, 10},   {10, 11, 12},
    {12, 13, 13}, {13, 14, 14}, {14, 15, 17}, {17, 18, 19}, {19, 20, 20},
};

// Narrows character by character, which is correct only for ASCII text such as the key suffixes.
std::string asciiText(const wchar_t* text)
{
    std::wstring wide(text);
    return std::string(wide.begin(), wide.end());
}

// Levels count from 0 here but from 1 in the data file, so level 0 is reported as B1.
std::string levelName(int lvl)
{
    return "B" + std::to_string(lvl + 1);
}

// The value of key as an int; a missing key or a value that is not a
// number is a data error naming the file and the key.
int intValue(StringManagerPtr table, ZStringPtr key, const char* file)
{
    std::string keyText = key->toUtf8();
    if (!table->containsKey(key)) {
        throwDataError(ZExceptionBase::IOException, std::string(file) + ": key " + keyText + " is missing");
    }
    // Fetched outside the try so that the final message can still quote the text that failed to
    // parse.
    ZStringPtr value = table->get(key);
    try {
        return ZInteger::parseInt(value);
    } catch (ZExceptionBase* e) {
        // Only a number format fault is turned into a data error; any other exception passes on
        // unchanged.
        if (e->code != ZExceptionBase::NumberFormatException) {
            throw;
        }
        // Exceptions are thrown as pointers, so a handler that does not rethrow has to delete
        // them.
        delete e;
    }
    throwDataError(ZExceptionBase::NumberFormatException,
                   std::string(file) + ": " + keyText + "=" + value->toUtf8() + " is not a number");
}

}  // namespace

// ---- loading ----

void GameLogic::init(StringManagerPtr toursTable, StringManagerPtr levelsTable, ZRandomPtr generator)
{
    tours = new TourArray(TOUR_COUNT);
    questions = new QuestionArray(QUESTION_COUNT);
    random = generator.isNull() ? ZRandomPtr(new ZRandom()) : generator;
    loadTourParams(toursTable);
    loadPoints();
    // Must be set before checkLevels, which reads each level's parameters from this table.
    levels = levelsTable;
    lastScores = new ZintArray(LEVEL_COUNT);
    gameScores = new ZintArray(LEVEL_COUNT);
    for (int i = 0; i < LEVEL_COUNT; i++) {
        // -1 marks a level without a score, since 0 is a score a level can really end with.
        lastScores->data[i] = -1;
        gameScores->data[i] = -1;
    }
    level = 0;
    // The checks come last because they read what the loaders stored; a fault leaves init by
    // exception.
    checkTours();
    checkLevels();
}

void GameLogic::loadTourParams(StringManagerPtr table)
{
    // Keys carry the tour number counted from 1, so the first tour reads 1_POINTS1 and is stored
    // at index 0. The order of kTourKeys fixes which value lands in which v entry, so the two must
    // change together.
    for (int t = 1; t <= TOUR_COUNT; t++) {
        int v[10];
        for (int k = 0; k < 10; k++) {
            v[k] = intValue(table, ZStringPtr(L"") + t + kTourKeys[k], kToursFile);
        }
        TourPtr tour = new Tour();
        tour->setParams(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        tour->maxPoints = v[9];
        tours->at(t - 1) = tour;
    }
}

// Reads the map width, the height and a question count as shorts, then for each question one byte
// with its number of answers and an x, y pair of shorts for each. A missing resource or an
// ordinary read error is not reported here: whatever was read stays, and checkLevels decides
// whether it is enough for the levels.
void GameLogic::loadPoints()
{
    ZInputStreamPtr resource;
    ZDataInputStreamPtr in;
    try {
        resource = gamelib::GameLib::openResource(ZStringPtr(L"points.bin"));
        if (resource.isNull()) {
            return;
        }
        in = new ZDataInputStream(resource);
        mapWidth = in->readShort();
        mapHeight = in->readShort();
        // Whole division: a map 240 wide gives segments of 80.
        segmentSize = mapWidth / 3;
        int count = in->readShort();
        // a record cut off by the end of the data is not kept
        for (int k = 0; k < count && k < QUESTION_COUNT; k++) {
            QuestionPtr q = new Question();
            int n = in->readUnsignedByte();
            q->setAnswerCount(n);
            for (int j = 0; j < n; j++) {
                int x = in->readShort();
                int y = in->readShort();
                q->setAnswer(j, x, y);
            }
            // Stored only once all its answers are read, so an incomplete question leaves a null
            // entry that checkLevels can detect.
            questions->at(k) = q;
        }
    } catch (ZExceptionBase* e) {
        // Anything outside the Exception family is passed on, but both streams are closed first
        // because the closing calls at the end are then skipped.
        if (!e->isA(ZExceptionBase::Exception)) {
            gamelib::GameLib::closeQuietly(in);
            gamelib::GameLib::closeQuietly(resource);
            throw;
        }
        delete e;
    }
    gamelib::GameLib::closeQuietly(in);
    gamelib::GameLib::closeQuietly(resource);
}

void GameLogic::loadLevelParams()
{
    // The values are read and checked in full before any member changes, so a level with bad data
    // does not leave a mix of old and new parameters.
    LevelParams p = readLevelParams(level);
    category = p.category;
    firstQuestion = p.firstQuestion;
    lastQuestion = p.lastQuestion;
    mapNumber = p.mapNumber;
}

GameLogic::LevelParams GameLogic::readLevelParams(int lvl)
{
    // Level 0 reads B1_CAT, B1_L, B1_R and B1_MAP. The question numbers in the file count from 1
    // and both ends belong to the range, so L=1 and R=7 become 0..6.
    ZStringPtr prefix = ZStringPtr(L"B") + (lvl + 1) + L"_";
    LevelParams p;
    p.category = levels->get(prefix + L"CAT");
    p.firstQuestion = intValue(levels, prefix + L"L", kLevelsFile) - 1;
    p.lastQuestion = intValue(levels, prefix + L"R", kLevelsFile) - 1;
    p.mapNumber = intValue(levels, prefix + L"MAP", kLevelsFile);
    std::string range = std::to_string(p.firstQuestion + 1) + ".." + std::to_string(p.lastQuestion + 1);
    if (p.firstQuestion < 0 || p.lastQuestion >= QUESTION_COUNT) {
        throwDataError(ZExceptionBase::IOException, std::string(kLevelsFile) + ": level " + levelName(lvl) +
                                                        " asks questions " + range + ", outside 1..708");
    }
    // A reversed range gives a count below 1: L=10 and R=8 yield -1, which the message shows as 0.
    int count = p.lastQuestion - p.firstQuestion + 1;
    if (count < QUESTIONS_PER_LEVEL) {
        throwDataError(ZExceptionBase::IOException, std::string(kLevelsFile) + ": level " + levelName(lvl) +
                                                        " has " + std::to_string(std::max(count, 0)) +
                                                        " questions (" + range + "), needs at least 7");
    }
    return p;
}

void GameLogic::checkTours()
{
    for (int t = 0; t < TOUR_COUNT; t++) {
        Tour* tour = tourAt(t);
        std::string name = std::string(kToursFile) + ": tour " + std::to_string(t + 1);
        // scoreAnswer divides by the thinking time, so zero must not get past loading.
        if (tour->thinkingTime <= 0) {
            throwDataError(ZExceptionBase::IOException, name + " needs a positive THINKING_TIME");
        }
        if (tour->maxPoints <= 0) {
            throwDataError(ZExceptionBase::IOException, name + " needs a positive MAX_POINTS");
        }
        checkTourRanges(t, tour);
        // The separate bounds still allow a product that rounds down to nothing: maxPoints 50 with
        // lostPoints -99 gives 50 * 1 / 100 = 0. Scores are divided by this maximum in hardcore
        // play, so it has to be at least 1.
        if (hardcoreMaximum(tour) <= 0) {
            std::string prefix = std::string(kToursFile) + ": " + std::to_string(t + 1);
            throwDataError(ZExceptionBase::IOException,
                           prefix + "_LOST_POINTS=" + std::to_string(tour->lostPoints) + " with " +
                               std::to_string(t + 1) + "_MAX_POINTS=" + std::to_string(tour->maxPoints) +
                               " leaves no hardcore maximum");
        }
    }
}

// Every tour value that a rule reads within bounds that keep a whole game's
// points far from the int range (21 levels of 7 questions, with the
// hardcore time bonus). The bonus pass points are only kept.
void GameLogic::checkTourRanges(int t, Tour* tour)
{
    struct Range {
        int key;  // index in kTourKeys
        int value;
        int low;
        int high;
    };
    const int most = MOST_TOUR_POINTS;
    // key has to match the position in kTourKeys, as the message rebuilds the name from it: tour
    // index 0 with key 8 is reported as 1_LOST_POINTS.
    const Range ranges[] = {
        {0, tour->points1, 0, most},  {1, tour->points2, 0, most},    {2, tour->bonus1, 0, most},
        {3, tour->bonus2, 0, most},   {4, tour->bonus3, 0, most},     {5, tour->passPoints, 0, most},
        {7, tour->thinkingTime, 1, MOST_THINKING_TIME},                {8, tour->lostPoints, -100, MOST_LOST_POINTS},
        {9, tour->maxPoints, 1, most},
    };
    for (const Range& r : ranges) {
        if (r.value < r.low || r.value > r.high) {
            std::string key = std::to_string(t + 1) + asciiText(kTourKeys[r.key]);
            throwDataError(ZExceptionBase::IOException,
                           std::string(kToursFile) + ": " + key + "=" + std::to_string(r.value) + " is outside " +
                               std::to_string(r.low) + ".." + std::to_string(r.high));
        }
    }
}

// Walks all levels at load, so that a bad range or an unread question shows up before play and not
// in the middle of a game. The width must leave sub-segments of at least one unit: width 8 gives 8
// / 3 / 3 = 0 and is refused, while 9 gives 1.
void GameLogic::checkLevels()
{
    // this load's own width: the segment size is shared by every GameLogic,
    // and a missing points.bin does not set it
    if (mapWidth / 3 / 3 < 1) {
        throwDataError(ZExceptionBase::IOException,
                       std::string(kPointsFile) + ": missing, or map width " + std::to_string(mapWidth) +
                           " below 9");
    }
    for (int lvl = 0; lvl < LEVEL_COUNT; lvl++) {
        LevelParams p = readLevelParams(lvl);
        for (int i = p.firstQuestion; i <= p.lastQuestion; i++) {
            // readLevelParams has already confined the range to the question array, so only unread
            // entries remain to be found.
            if (questions->at(i).isNull()) {
                throwDataError(ZExceptionBase::IOException, std::string(kPointsFile) + ": question " +
                                                                std::to_string(i + 1) + " of level " +
                                                                levelName(lvl) + " is missing");
            }
        }
    }
}

// ---- a game ----

void GameLogic::newGame()
{
    rating = 80;
    resultState = 1;
    total = 0;
    levelBonus = 0;
    levelsPlayed = 0;
    tourIndex = 0;
    levelPoints = 0;
    openLow = 0;
    openHigh = 0;
    resetAllQuestions();
    for (int i = 0; i < LEVEL_COUNT; i++) {
        // lastScores is left alone, so getDiagramString(false) can still show earlier results
        // after a new game begins.
        gameScores->data[i] = -1;
    }
}

void GameLogic::startLevel(int n)
{
    if (n >= 0) {
        level = n;
    }
    // Banks the previous level before its points and bonus are cleared below; after newGame both
    // are 0 and nothing is added.
    total += levelBonus + levelPoints;
    phase = 0;
    zoomSegment = 0;
    levelPoints = 0;
    answeredInLevel = 0;
    levelBonus = 0;
    cursor = 0;
    // The order matters from here: the range must be loaded before its questions are reset, and
    // they must be reset before pickQuestion, which refuses questions already asked.
    loadLevelParams();
    resetLevelQuestions();
    previousQuestion = currentQuestion;
    currentQuestion = pickQuestion();
    tourIndex = level / LEVELS_PER_TOUR;
    phase = 0;
    zoomSegment = 0;
    cursor = 0;
    // Needs the new tourIndex, and must precede getThinkingTimeMs, which reads currentTour.
    setTour(nullptr);
    if (hardcore) {
        timeLeft = getThinkingTimeMs();
    }
    wrongCount = 0;
    rightCount = 0;
    almostCount = 0;
    // A replayed level must not count twice. After finishing with 300, a restart first banks 300
    // and then takes 300 out again, leaving the total of the other levels.
    if (gameScores->data[level] >= 0) {
        total -= gameScores->data[level];
    }
}

void GameLogic::choose(int number)
{
    lastChoice = number;
    scoreAnswer(number);
    // The default outcome, set before questionFinished because the end of a level replaces it.
    nextPlayState = PLAY_NEXT_QUESTION;
    if (phase == 0 && resultState == RESULT_RIGHT) {
        Question* q = questionAt(currentQuestion);
        // A question with a centre answer is settled by a single choice on the whole map; others
        // need a second choice inside the chosen segment.
        if (q->getCentreAnswer(0) != 0) {
            q->setState(Question::STATE_RIGHT);
            questionFinished();
        } else {
            // Replaces RESULT_RIGHT, as the question is only half answered. The question stays
            // current, and the next choose call is scored as stage 1.
            resultState = RESULT_ZOOM;
            nextPlayState = PLAY_ZOOM;
            phase = 1;
            cursor = 0;
            zoomSegment = number;
        }
        return;
    }
    questionFinished();
}

void GameLogic::questionFinished()
{
    answeredInLevel += 1;
    if (answeredInLevel >= QUESTIONS_PER_LEVEL) {
        // Set before finishLevel, which may replace it with the failed or the completed state.
        nextPlayState = PLAY_LEVEL_FINISHED;
        finishLevel();
    } else {
        nextQuestion();
    }
}

void GameLogic::nextQuestion()
{
    // Remembers the answered question for the highlight and marker queries before another one is
    // drawn.
    previousQuestion = currentQuestion;
    currentQuestion = pickQuestion();
    phase = 0;
    zoomSegment = 0;
    cursor = 0;
}

void GameLogic::scoreAnswer(int number)
{
    Question* q = questionAt(currentQuestion);
    int stage = phase;
    bool finished = false;
    if (q->check(stage, number)) {
        resultState = RESULT_RIGHT;
        if (stage == 1) {
            double factor = 1.0;
            if (q->state == Question::STATE_ALMOST) {
                resultState = RESULT_ALMOST;
                almostCount += 1;
                factor = 0.5;
            } else {
                rightCount += 1;
            }
            // The sum is cut to a whole number: with 10 points so far and points2 of 15, an almost
            // right answer gives 7.5 + 10, kept as 17.
            levelPoints = static_cast<int>(currentTour->points2 * factor + levelPoints);
            finished = true;
        } else {
            levelPoints += currentTour->points1;
            if (q->getCentreAnswer(0) != 0) {
                levelPoints += currentTour->points2;
                rightCount += 1;
                q->setState(Question::STATE_RIGHT);
                finished = true;
            }
        }
    } else {
        resultState = RESULT_WRONG;
        wrongCount += 1;
        // A wrong first choice also ends the question, but it leaves this false and so skips the
        // time bonus.
        finished = stage == 1;
    }
    if (hardcore && finished) {
        // The share of points that time can earn, scaled by the time left. With 30 question
        // points, lostPoints 50 and 10 of 20 seconds left, h is 15 and 10000 * 15 / 20000 adds 7.
        // A negative lostPoints makes h negative, so time left over then costs points. The product
        // is formed in 64 bits because milliseconds times points can exceed an int.
        int h = static_cast<int>(getQuestionPoints() * (currentTour->lostPoints * 0.01));
        // A stalled countdown can run below zero: no time is left then.
        std::int64_t left = std::max<std::int64_t>(timeLeft, 0);
        levelPoints += static_cast<int>((left * h) / getThinkingTimeMs());
    }
}

// Derives the points from the question's state, not from levelPoints, so scoreAnswer must call it
// after the state has been updated.
int GameLogic::getQuestionPoints()
{
    Question* q = questionAt(currentQuestion);
    switch (q->state) {
    case Question::STATE_SEGMENT_RIGHT: return currentTour->points1;
    case Question::STATE_ALMOST: return static_cast<int>(currentTour->points2 * 0.5 + currentTour->points1);
    case Question::STATE_RIGHT: return currentTour->points1 + currentTour->points2;
    default: return 0;
    }
}

void GameLogic::finishLevel()
{
    levelsPlayed += 1;
    previousQuestion = currentQuestion;
    // Must run before the pass test, because the bonus counts towards the pass mark.
    computeBonus();
    // Read before the score is stored below; afterwards each level would look as if it had been
    // played before.
    bool firstScore = gameScores->data[level] < 0;
    if (levelBonus + levelPoints >= getPassPoints()) {
        // Asked before unlocking, which moves openHigh: passing level 6 raises it to 7, and the
        // test would then fail.
        bool tourFinal = isTourFinalPassed();
        unlockNextLevels();
        if (firstScore) {
            rating += 5;
        }
        if (tourFinal) {
            rating += 5;
        }
        if (level == LEVEL_COUNT - 1) {
            nextPlayState = PLAY_GAME_COMPLETED;
        }
    } else {
        nextPlayState = PLAY_LEVEL_FAILED;
        if (firstScore) {
            rating += getRating();
        }
    }
    lastScores->data[level] = levelBonus + levelPoints;
    gameScores->data[level] = levelBonus + levelPoints;
}

void GameLogic::computeBonus()
{
    int segmentRight = 0;
    int right = 0;
    for (int i = firstQuestion; i <= lastQuestion; i++) {
        int s = questionAt(i)->state;
        if (s == Question::STATE_SEGMENT_RIGHT) {
            segmentRight++;
        } else if (s == Question::STATE_RIGHT) {
            right++;
        }
    }
    // The bonuses need a whole level: seven questions with only the segment right earn bonus1, six
    // fully right bonus2, seven fully right bonus3. An almost right answer counts towards none of
    // them. In other cases levelBonus keeps the 0 set by startLevel.
    if (segmentRight == QUESTIONS_PER_LEVEL) {
        levelBonus = currentTour->bonus1;
    }
    if (right == QUESTIONS_PER_LEVEL) {
        levelBonus = currentTour->bonus3;
    } else if (right == QUESTIONS_PER_LEVEL - 1) {
        levelBonus = currentTour->bonus2;
    }
}

int GameLogic::hardcoreMaximum(const Tour* tour)
{
    // A tour maximum of 200 with lostPoints 50 gives 200 * 150 / 100 = 300.
    return static_cast<int>(std::int64_t(tour->maxPoints) * (100 + std::int64_t(tour->lostPoints)) / 100);
}

int GameLogic::levelMaximum(int lvl)
{
    Tour* tour = tourAt(lvl / LEVELS_PER_TOUR);
    return hardcore ? hardcoreMaximum(tour) : tour->maxPoints;
}

int GameLogic::getMaxPoints()
{
    int sum = 0;
    for (int lvl = 0; lvl < LEVEL_COUNT; lvl++) {
        // Only levels scored in this game count, so the rating compares the points with what was
        // attainable so far.
        if (gameScores->data[lvl] >= 0) {
            sum += levelMaximum(lvl);
        }
    }
    return sum;
}

int GameLogic::getRating()
{
    int max = getMaxPoints();
    // No level has a score yet, as when the first level of a game is failed; this also avoids
    // dividing by zero.
    if (max == 0) {
        return 4;
    }
    // Converted before dividing to keep the fraction: 150 of 300 points is 0.5 and gives 2, while
    // 225 of 300 is 0.75 and gives 3.
    double ratio = double(levelBonus + total + levelPoints) / double(max);
    if (ratio < 0.26) {
        return 1;
    }
    if (ratio < 0.51) {
        return 2;
    }
    if (ratio < 0.76) {
        return 3;
    }
    return 4;
}

void GameLogic::unlockNextLevels()
{
    // Passing a level from an earlier window again opens nothing.
    if (level < openLow || level > openHigh) {
        return;
    }
    for (const Unlock& u : kUnlocks) {
        if (u.before == openHigh) {
            openLow = u.low;
            openHigh = u.high;
            return;
        }
    }
}

bool GameLogic::isTourFinalPassed() const
{
    // True only while the tour's last level is also the highest open one, so replaying level 6
    // once level 7 is open does not count.
    return openHigh == level && (level == 6 || level == 13 || level == 20);
}

int GameLogic::pickQuestion()
{
    bool anyLeft = false;
    for (int i = firstQuestion; i <= lastQuestion && !anyLeft; i++) {
        anyLeft = questionAt(i)->state <= 0;
    }
    int count = lastQuestion - firstQuestion + 1;
    if (!anyLeft && count > 0) {
        // every question of the range was asked: drawing would never end
        throw new ZExceptionBase(ZExceptionBase::IllegalStateException);
    }
    int index;
    // Draws over the whole range and repeats until a question with state 0 or below turns up; the
    // check above ensures that there is one.
    do {
        index = firstQuestion + random->nextInt(count);
    } while (questionAt(index)->state > 0);
    return index;
}

void GameLogic::resetLevelQuestions()
{
    for (int i = firstQuestion; i <= lastQuestion; i++) {
        questionAt(i)->reset();
    }
}

void GameLogic::resetAllQuestions()
{
    for (int i = 0; i < questions->length; i++) {
        Question* q = questionAt(i);
        // Entries that loadPoints could not fill are null; checkLevels only guarantees those that
        // a level uses.
        if (q != nullptr) {
            q->reset();
        }
    }
}

// ---- queries ----

ZStringPtr GameLogic::getLevelLabel() const
{
    // Both parts count from 1: level 8 is the second level of the second tour and reads 2-2.
    return ZStringPtr(L"") + (level / LEVELS_PER_TOUR + 1) + L"-" + (level % LEVELS_PER_TOUR + 1);
}

ZStringPtr GameLogic::getMapImageName() const
{
    // Map 4 is named 4 as a whole and 4/5 when zoomed into segment 5.
    ZStringPtr name = ZStringPtr(L"") + mapNumber;
    if (zoomSegment != 0) {
        name = name + L"/" + zoomSegment;
    }
    return name;
}

int GameLogic::getPassPoints()
{
    // Needs a current tour, which startLevel or setTour provides.
    return currentTour->passPoints;
}

std::int64_t GameLogic::getThinkingTimeMs()
{
    return std::int64_t(currentTour->thinkingTime) * 1000;
}

void GameLogic::setTour(TourPtr t)
{
    currentTour = t.isNull() ? TourPtr(tourAt(tourIndex)) : t;
}

Question* GameLogic::previous()
{
    return questionAt(previousQuestion);
}

// Draws answers until one lies in the zone; -1 when none does.
int GameLogic::drawZoneAnswer(Question* q)
{
    // Looks first whether any answer lies in the zone, because the drawing loop below would
    // otherwise never end.
    bool any = false;
    for (int i = 0; i < q->answers->length && !any; i++) {
        any = q->answerAt(i)->isInSegment(false, q->zone);
    }
    if (!any) {
        return -1;
    }
    int index = random->nextInt(q->answers->length);
    while (!q->answerAt(index)->isInSegment(false, q->zone)) {
        index = random->nextInt(q->answers->length);
    }
    return index;
}

int GameLogic::getRightSegment()
{
    Question* q = previous();
    if (q->answers->length < 1) {
        return 0;
    }
    if (q->state == Question::STATE_SEGMENT_RIGHT || q->state == Question::STATE_ALMOST) {
        // The drawn index is kept in the question, so that getRightSegment and getAnswerPoint, in
        // whichever order they are called, speak of the same answer.
        if (q->markerAnswer == -1) {
            q->markerAnswer = drawZoneAnswer(q);
        }
        return q->markerAnswer < 0 ? 0 : q->answerAt(q->markerAnswer)->getSegment(true);
    }
    if (q->markerAnswer == -1) {
        int index = random->nextInt(q->answers->length);
        q->markerAnswer = index;
        // A nonzero centre answer for the drawn answer's segment takes its place as the marker.
        int centre = q->getCentreAnswer(q->answerAt(index)->getSegment(false));
        if (centre != 0) {
            q->markerAnswer = centre;
        }
    }
    return q->answerAt(q->markerAnswer)->getSegment(false);
}

bool GameLogic::getAnswerPoint(GUIPoint& point)
{
    Question* q = previous();
    if (q->answers->length < 1) {
        return false;
    }
    int s = segmentSize;
    if (q->state == Question::STATE_SEGMENT_RIGHT || q->state == Question::STATE_ALMOST) {
        if (q->markerAnswer == -1) {
            q->markerAnswer = drawZoneAnswer(q);
        }
        if (q->markerAnswer < 0) {
            return false;
        }
        Answer* a = q->answerAt(q->markerAnswer);
        // The zoomed view shows one segment, so the remainder is the position inside it: with
        // segments of 80, x = 170 becomes 10. On the whole map the view is a third of the size,
        // and the same x becomes 56.
        point = GUIPoint(a->x % s, a->y % s);
        return true;
    }
    if (q->state == Question::STATE_RIGHT) {
        Answer* a = q->answerAt(q->matchedAnswer);
        // A centre question was answered without zooming, so its marker belongs on the whole map.
        if (q->getCentreAnswer(0) != 0) {
            point = GUIPoint(a->x / 3, a->y / 3);
        } else {
            point = GUIPoint(a->x % s, a->y % s);
        }
        return true;
    }
    if (q->markerAnswer == -1) {
        q->markerAnswer = random->nextInt(q->answers->length);
    }
    Answer* a = q->answerAt(q->markerAnswer);
    point = GUIPoint(a->x / 3, a->y / 3);
    return true;
}

// Gives one running percentage for each group of levels, joined by semicolons, and stops at the
// first group without a score. If level 0 scored 150 of 200 and one level of the next group 100 of
// 200, the text is 75;62, the second value being 250 * 100 / 400 cut to a whole number.
ZStringPtr GameLogic::getDiagramString(bool thisGame)
{
    ZintArray* scores = thisGame ? gameScores.get() : lastScores.get();
    std::string text;
    long long scoreSum = 0;
    long long maxSum = 0;
    int lvl = 0;
    for (int t = 0; t < TOUR_COUNT; t++) {
        // The group sizes add up to LEVELS_PER_TOUR, which keeps lvl in step with the tours and
        // within the score arrays.
        for (int size : kGroupSizes) {
            bool scored = false;
            for (int i = 0; i < size; i++, lvl++) {
                int score = scores->data[lvl];
                if (score >= 0) {
                    scored = true;
                    scoreSum += score;
                    maxSum += levelMaximum(lvl);
                }
            }
            if (!scored) {
                return ZString::fromUtf8(text);
            }
            if (!text.empty()) {
                text += ";";
            }
            // maxSum is above zero here: at least one level was scored, and checkTours admits only
            // tours with positive maximums.
            text += std::to_string(scoreSum * 100 / maxSum);
        }
    }
    return ZString::fromUtf8(text);
}

}  // namespace quorvia
