// The state of one game and the quiz rules: levels, questions, the
// two-stage segment choice, points, bonuses, pass mark, unlocking, rating
// and the progress-diagram values.
#pragma once

#include <cstdint>

#include "ZObject.h"
#include "ZString.h"
#include "ZintArray.h"
#include "ZRandom.h"

#include "GUIRect.h"
#include "StringManager.h"
#include "Question.h"
#include "Tour.h"

namespace quorvia {

class GameLogic : public zdr::lang::ZObject {
public:
    static constexpr int TOUR_COUNT = 3;
    static constexpr int LEVEL_COUNT = 21;
    static constexpr int LEVELS_PER_TOUR = 7;
    static constexpr int QUESTION_COUNT = 708;
    static constexpr int QUESTIONS_PER_LEVEL = 7;
    // Bounds of the tour values accepted at load.
    static constexpr int MOST_TOUR_POINTS = 100000;
    static constexpr int MOST_THINKING_TIME = 3600;  // seconds
    static constexpr int MOST_LOST_POINTS = 1000;    // percent
    // The most one level can score with such tours: seven questions of
    // points1 + points2, each with a time bonus of up to MOST_LOST_POINTS
    // percent of them, and a bonus.
    static constexpr int MOST_LEVEL_SCORE =
        QUESTIONS_PER_LEVEL * 2 * MOST_TOUR_POINTS * (1 + MOST_LOST_POINTS / 100) + MOST_TOUR_POINTS;
    // The rating a game can reach: 80 and at most 10 for each level.
    static constexpr int MOST_RATING = 80 + 10 * LEVEL_COUNT;

    // Play states handed to the controller.
    static constexpr int PLAY_NEXT_QUESTION = 7;
    static constexpr int PLAY_LEVEL_FINISHED = 8;
    static constexpr int PLAY_GAME_COMPLETED = 9;
    static constexpr int PLAY_LEVEL_FAILED = 10;
    static constexpr int PLAY_ZOOM = 11;
    static constexpr int RESULT_ZOOM = 12;
    static constexpr int RESULT_RIGHT = 15;
    static constexpr int RESULT_WRONG = 16;
    static constexpr int RESULT_ALMOST = 18;

    GameLogic() = default;

    // Loads the tours, the answer points ("points.bin") and keeps the level
    // table. The generator is used for every random draw; a null one is
    // replaced by a new clock-seeded generator.
    void init(gamelib::StringManagerPtr toursTable, gamelib::StringManagerPtr levelsTable,
              zdr::util::ZRandomPtr generator = nullptr);
    void loadTourParams(gamelib::StringManagerPtr table);
    void loadPoints();
    void loadLevelParams();

    void newGame();
    // Starts level n, or the current level again when n < 0.
    void startLevel(int n);
    // 1..9: a segment or sub-segment; 0: the thinking time ran out.
    void choose(int number);

    bool isLevelOpen(int lvl) const { return lvl <= openHigh; }
    int getLevelInTour() const { return level % LEVELS_PER_TOUR; }
    zdr::lang::ZStringPtr getLevelLabel() const;
    zdr::lang::ZStringPtr getMapImageName() const;
    int getPassPoints();
    std::int64_t getThinkingTimeMs();
    void setTour(TourPtr t);

    // Segment (or sub-segment) to highlight for the question just answered;
    // 0 when the question has no answer point.
    int getRightSegment();
    // Where to draw the answer marker of the question just answered, in view
    // units; false when the question has no answer point.
    bool getAnswerPoint(gamelib::GUIPoint& point);
    zdr::lang::ZStringPtr getDiagramString(bool thisGame);

    int getMaxPoints();
    int getRating();
    void computeBonus();
    int getQuestionPoints();
    void unlockNextLevels();
    bool isTourFinalPassed() const;
    int pickQuestion();
    void resetLevelQuestions();
    void resetAllQuestions();
    void scoreAnswer(int number);
    void finishLevel();

    Question* questionAt(int index) { return questions->get(index).get(); }
    Tour* tourAt(int index) { return tours->get(index).get(); }

    // Side of one of the 3 x 3 segments of the map: mapWidth / 3.
    static int segmentSize;

    int zoomSegment = 0;
    int previousQuestion = 0;
    int lastChoice = 0;
    int nextPlayState = 0;
    int phase = 0;
    int levelsPlayed = 0;
    int currentQuestion = 0;
    int answeredInLevel = 0;
    int levelPoints = 0;
    int total = 0;
    int level = 0;
    int tourIndex = 0;
    int rating = 0;
    int levelBonus = 0;
    bool hardcore = false;
    int mapNumber = -1;
    int openLow = 0;
    int openHigh = 0;
    int firstQuestion = 0;
    int lastQuestion = 1;
    zdr::lang::ZStringPtr category;
    int resultState = 2;
    std::int64_t timeLeft = 0;
    int cursor = 0;
    zdr::util::ZRandomPtr random;
    TourPtr currentTour;
    TourArrayPtr tours;
    QuestionArrayPtr questions;
    gamelib::StringManagerPtr levels;
    int mapWidth = 0;
    int mapHeight = 0;
    int wrongCount = 0;
    int rightCount = 0;
    int almostCount = 0;
    zdr::lang::ZintArrayPtr lastScores;
    zdr::lang::ZintArrayPtr gameScores;

private:
    struct LevelParams {
        zdr::lang::ZStringPtr category;
        int firstQuestion;
        int lastQuestion;
        int mapNumber;
    };

    LevelParams readLevelParams(int lvl);
    void checkLevels();
    void checkTours();
    void checkTourRanges(int t, Tour* tour);
    static int hardcoreMaximum(const Tour* tour);
    int levelMaximum(int lvl);
    void nextQuestion();
    void questionFinished();
    Question* previous();
    int drawZoneAnswer(Question* q);
};

using GameLogicPtr = zdr::lang::ZPtr<GameLogic>;

}  // namespace quorvia
