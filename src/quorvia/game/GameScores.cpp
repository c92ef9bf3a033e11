// The world-hiscore exchange: one HTTP request per table, opened by a menu
// action and polled once per tick without blocking the frame.
#include "Game.h"

#include "GUIEngine.h"
#include "ZConnector.h"
#include "ZExceptionBase.h"
#include "ZStringBuffer.h"

#include <cstdint>

using namespace zdr::lang;
using namespace gamelib;
using zdr::microedition::io::ZConnector;
using zdr::microedition::io::ZHttpConnection;
using zdr::microedition::io::ZHttpConnectionPtr;

namespace quorvia {

namespace {

// The request headers, sent in this order.
const wchar_t* const REQUEST_HEADERS[][2] = {
    {L"Content-Type", L"text/xml"},
    {L"User-Agent", L"Mozilla/5.0"},
    {L"Accept-Language", L"en"},
    {L"Accept-Charset", L"utf-8; q=0.8"},
    {L"Accept", L"*/*"},
    {L"Connection", L"close"},
};

// Runs step, dropping a failure of the Exception family.
template<class Step>
void dropExceptions(Step step)
{
    try {
        step();
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
    }
}

}  // namespace

void Game::startScoreExchange()
{
    // one connection serves one request
    if (!connection.isNull()) {
        dropScoreConnection();
    }
    exchangeTable->reply->setLength(0);
    ZStringPtr address = exchangeTable->getSubmitUrl();
    dropExceptions([&] {
        connection = zcast<ZHttpConnection>(ZConnector::open(address, ZConnector::READ_WRITE, true));
        if (connection.isNull()) {
            throw new ZExceptionBase(ZExceptionBase::IOException);
        }
        connection->setRequestMethod(ZHttpConnection::POST());
        for (const auto& header : REQUEST_HEADERS) {
            connection->setRequestProperty(ZStringPtr(header[0]), ZStringPtr(header[1]));
        }
        requestPending = 1;
    });
    // a connection that could not be set up is not left open
    if (!requestPending) {
        failScoreExchange();
    }
}

void Game::pollScoreExchange()
{
    dropExceptions([&] { pollScoreExchangeStep(); });
}

void Game::pollScoreExchangeStep()
{
    if (connection.isNull()) {
        requestPending = 0;
        requestSent = 0;
        return;
    }
    if (!requestSent) {
        int state = connection->getState();
        if (state == 2) {
            requestSent = 1;
            connection->sendRequest();
        } else if (state == 0) {
            // the connect failed: no server, or it refused
            failScoreExchange();
        }
        return;
    }
    bool done = connection->pollResponse();
    if (replyStream.isNull()) {
        if (!done) {
            return;
        }
        // a broken status line or header block, or another code than 200:
        // the request is dropped and its socket closed
        if (connection->getExchangeState() == ZHttpConnection::STATE_FAILED || connection->getResponseCode() != 200) {
            failScoreExchange();
            return;
        }
        replyStream = connection->openDataInputStream();
        if (replyStream.isNull()) {
            return;
        }
    }
    if (replyStream->available() < 1) {
        bool stop = connection->checkTimeout();
        replyStream = nullptr;
        requestSent = stop ? 0 : 1;
        requestPending = stop ? 0 : 1;
        if (stop) {
            finishScoreExchange();
        }
        return;
    }
    // a few KB a tick: a peer that floods the socket cannot stall a frame
    ZStringPtr text = readReplyChunk();
    if (text.isNull() || appendReply(text)) {
        return;
    }
    // the most text kept: what came so far is the reply
    replyStream = nullptr;
    requestSent = 0;
    requestPending = 0;
    finishScoreExchange();
}

ZStringPtr Game::readReplyChunk()
{
    int room = MAX_REPLY_CHARS - exchangeTable->reply->length();
    int wanted = replyStream->available();
    if (wanted > MAX_REPLY_READ_PER_TICK) {
        wanted = MAX_REPLY_READ_PER_TICK;
    }
    if (wanted > room) {
        wanted = room;
    }
    ZStringBufferPtr text = new ZStringBuffer();
    for (int i = 0; i < wanted; i++) {
        int b = replyStream->read();
        if (b < 0) {
            break;
        }
        // each byte one character, as a signed byte widened
        text->append(static_cast<jchar>(static_cast<std::int16_t>(static_cast<std::int8_t>(b))));
    }
    return text->length() > 0 ? text->toString() : ZStringPtr();
}

bool Game::appendReply(ZStringPtr text)
{
    ZStringBufferPtr reply = exchangeTable->reply;
    int room = MAX_REPLY_CHARS - reply->length();
    if (text->length() <= room) {
        reply->append(text);
        return reply->length() < MAX_REPLY_CHARS;
    }
    if (room > 0) {
        reply->append(text->substring(0, room));
    }
    return false;
}

void Game::finishScoreExchange()
{
    view->postAction(GameAction::KIND_PLAIN, ACTION_REQUEST_DONE);
    connection->close();
}

void Game::dropScoreConnection()
{
    requestSent = 0;
    requestPending = 0;
    replyStream = nullptr;
    ZHttpConnectionPtr open = connection;
    connection = nullptr;
    open->close();
}

void Game::failScoreExchange()
{
    if (connection.isNull()) {
        requestSent = 0;
        requestPending = 0;
        replyStream = nullptr;
    } else {
        dropScoreConnection();
    }
    // nothing was fetched: the next request asks again
    exchangeTable->submitted = false;
    GUIWidgetPtr box = findLoadingBox();
    if (!box.isNull()) {
        view->showWorldScoresFailed(box);
    }
}

void Game::cancelScoreExchange()
{
    if (!exchangeTable.isNull()) {
        exchangeTable->submitted = false;
    }
    requestPending = 0;
    requestSent = 0;
    if (!connection.isNull()) {
        connection->close();
    }
    connection = nullptr;
    replyStream = nullptr;
}

GUIWidgetPtr Game::findLoadingBox()
{
    GUIEnginePtr engine = GUIEngine::getInstance();
    for (int i = engine->screens->size() - 1; i >= 0; i--) {
        GUIMessageBox* box = dynamic_cast<GUIMessageBox*>(engine->screens->elementAt(i));
        if (box == nullptr || box->getTextWidget().isNull()) {
            continue;
        }
        GUITextPtr text = box->getTextWidget()->getText();
        if (!text.isNull() && !text->key.isNull() && text->key->equals(L"LOADING_MSG")) {
            return GUIWidgetPtr(box);
        }
    }
    return GUIWidgetPtr();
}

void Game::finishWorldRequest()
{
    GUIWidgetPtr box = findLoadingBox();
    if (box.isNull()) {
        // the player closed the box: the reply is kept for the next showing
        return;
    }
    GUIEnginePtr engine = GUIEngine::getInstance();
    if (box.get() == engine->getTopScreen().get()) {
        engine->popScreen();
    } else {
        box->handleEvent(GUIWidget::EVENT_HIDDEN, true, nullptr, 0);
        engine->screens->removeElement(box);
    }
    engine->pushScreen(view->buildWorldHiscoreScreen(exchangeTable));
}

}  // namespace quorvia
