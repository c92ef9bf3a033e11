// One local table of best scores, kept in a record store, and the address
// of the world-hiscore request for it.
#pragma once

#include "ZObject.h"
#include "ZString.h"
#include "ZStringBuffer.h"
#include "ZStringArray.h"
#include "ZintArray.h"
#include "ZintArray2d.h"

namespace quorvia {

class HiscoreTable : public zdr::lang::ZObject {
public:
    // The score server's host when QUORVIA_SCORE_SERVER is not set.
    static const char* const DEFAULT_SCORE_SERVER;
    // Environment variable that names the score server's host (and port).
    static const char* const SCORE_SERVER_VARIABLE;

    HiscoreTable() = default;

    void init(zdr::lang::ZStringPtr storeName, int size, zdr::lang::ZStringPtr defaultName, int gameId,
              zdr::lang::ZStringPtr tableId);
    void load();
    void save();
    bool qualifies(int score);
    void insert(zdr::lang::ZStringPtr name, zdr::lang::ZintArrayPtr scoreList);
    void addScore(zdr::lang::ZStringPtr name, int score);
    void setName(zdr::lang::ZStringPtr name);
    zdr::lang::ZStringPtr getName();

    // Every byte of the modified UTF-8 form of text as "%" and two
    // upper-case hexadecimal digits.
    static zdr::lang::ZStringPtr encode(zdr::lang::ZStringPtr text);
    // The score server's host: QUORVIA_SCORE_SERVER when it is a plain
    // host[:port], otherwise the default.
    static zdr::lang::ZStringPtr getScoreServerHost();
    zdr::lang::ZStringPtr getSubmitUrl();

    zdr::lang::ZStringArrayPtr names;
    zdr::lang::ZintArray2dPtr scores;
    zdr::lang::ZStringPtr storeName;
    zdr::lang::ZStringPtr defaultName;
    zdr::lang::ZStringPtr tableId;
    zdr::lang::ZStringBufferPtr reply;
    int gameId = 0;
    int size = 0;
    bool submitted = false;
    zdr::lang::ZStringPtr playerName;

private:
    void readRecord(zdr::lang::ZbyteArrayPtr record);
};

using HiscoreTablePtr = zdr::lang::ZPtr<HiscoreTable>;

}  // namespace quorvia
