// Test data for the quiz rules: tour and level tables and "points.bin",
// made in code, and a GameLogic loaded from them.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../gamelib/ResourceFixture.h"
#include "GameLib.h"
#include "GameLogic.h"
#include "StringManager.h"
#include "ZHashtable.h"
#include "ZRandom.h"

namespace quiztest {

using Point = std::pair<int, int>;

struct QuizData {
    int mapWidth = 720;
    int mapHeight = 720;
    int declaredCount = -1;  // question count written to the file; -1: the real count
    int cutBytes = 0;        // bytes dropped from the end of the file
    std::vector<std::vector<Point>> questions;
    std::map<std::string, std::string> tours;
    std::map<std::string, std::string> levels;

    // Tours of 10 + 20 points a question, bonuses 5, 15 and 30, pass mark
    // 100, 20 s thinking time, 50 % time bonus, level maximum 240; 21 levels
    // of perLevel questions each, every question with one answer point.
    explicit QuizData(int perLevel = 7)
    {
        for (int t = 1; t <= 3; t++) {
            std::string p = std::to_string(t);
            tours[p + "_POINTS1"] = "10";
            tours[p + "_POINTS2"] = "20";
            tours[p + "_BONUS1"] = "5";
            tours[p + "_BONUS2"] = "15";
            tours[p + "_BONUS3"] = "0x1E";
            tours[p + "_PASS_POINTS"] = "100";
            tours[p + "_BONUS_PASS_POINTS"] = "999";
            tours[p + "_THINKING_TIME"] = "20";
            tours[p + "_LOST_POINTS"] = "50";
            tours[p + "_MAX_POINTS"] = "240";
        }
        for (int lvl = 0; lvl < 21; lvl++) {
            std::string p = "B" + std::to_string(lvl + 1) + "_";
            levels[p + "CAT"] = "Category " + std::to_string(lvl + 1);
            levels[p + "L"] = std::to_string(lvl * perLevel + 1);
            levels[p + "R"] = std::to_string((lvl + 1) * perLevel);
            levels[p + "MAP"] = std::to_string(lvl % 5 + 1);
        }
        for (int k = 0; k < 21 * perLevel; k++) {
            questions.push_back({answerOf(k)});
        }
    }

    // The one answer point of question k: the centre of a sub-segment that
    // changes from question to question.
    Point answerOf(int k) const
    {
        int s = mapWidth / 3;
        int c = s / 3;
        int segment = (k * 7) % 9;
        int sub = (k * 5 + k / 9) % 9;
        return Point((segment % 3) * s + (sub % 3) * c + c / 2, (segment / 3) * s + (sub / 3) * c + c / 2);
    }

    std::string pointsBin() const
    {
        Bytes b;
        b.i16(mapWidth).i16(mapHeight).i16(declaredCount >= 0 ? declaredCount : int(questions.size()));
        for (const std::vector<Point>& q : questions) {
            b.u8(int(q.size()));
            for (const Point& p : q) {
                b.i16(p.first).i16(p.second);
            }
        }
        return b.text.substr(0, b.text.size() - size_t(cutBytes));
    }

    static gamelib::StringManagerPtr table(const std::map<std::string, std::string>& pairs)
    {
        gamelib::StringManagerPtr t = new gamelib::StringManager();
        t->table = new zdr::util::ZHashtable(11, 75);
        for (const auto& p : pairs) {
            t->table->put(zdr::lang::ZString::fromUtf8(p.first), zdr::lang::ZString::fromUtf8(p.second));
        }
        return t;
    }
};

// A program folder whose archive holds the data's "points.bin".
class QuizFolder : public ResourceFolder {
public:
    explicit QuizFolder(const std::string& tag) : ResourceFolder(tag) {}

    // Loads a GameLogic from the data with a generator of the given seed.
    quorvia::GameLogicPtr load(const QuizData& data, long long seed = 1)
    {
        member("points.bin", data.pointsBin());
        openArchive();
        quorvia::GameLogicPtr logic = new quorvia::GameLogic();
        logic->init(QuizData::table(data.tours), QuizData::table(data.levels), new zdr::util::ZRandom(seed));
        return logic;
    }
};

}  // namespace quiztest
