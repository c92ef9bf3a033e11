/*
 * Builds a table of 16 action slots in which only the actions in the mask have a row, then fills
 * those rows with key codes from the record store or from the canvas's defaults. init must come
 * before load, because it sets the store name and creates the rows that both ways of filling look
 * for. load hands out the table itself, so a caller's changes show here too.
 */
#include "CustomControls.h"

#include "ScreenCanvas.h"
#include "StringManager.h"
#include "ZByteArrayInputStream.h"
#include "ZDataInputStream.h"
#include "ZRecordStore.h"
#include "ZStringArray.h"

namespace gamelib {

using zdr::io::ZByteArrayInputStream;
using zdr::io::ZDataInputStream;
using zdr::io::ZDataInputStreamPtr;
using zdr::lang::ZbyteArrayPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZintArray;
using zdr::lang::ZintArray2d;
using zdr::lang::ZintArray2dPtr;
using zdr::lang::ZintArrayPtr;
using zdr::lang::ZStringArrayPtr;
using zdr::lang::ZStringPtr;
using zdr::microedition::rms::ZRecordStore;
using zdr::microedition::rms::ZRecordStorePtr;

CustomControls::CustomControls(int actionMask)
    : actionMask(actionMask), actionCount(0), keysPerAction(0), labelWidth(0)
{
}

void CustomControls::init(ZStringPtr name)
{
    storeName = ZStringPtr(L"keys_") + name;
    keysPerAction = 2;
    keyTable = new ZintArray2d(16);
    actionCount = 0;
    for (int a = 0; a < 16; a++) {
        if (actionMask & (1 << a)) {
            keyTable->set(a, new ZintArray(keysPerAction));
            actionCount++;
        }
    }
    StringManager* texts = StringManager::global.operator->();
    ZStringPtr labels[] = {texts->get(L"CTRL_ACTIONS"), texts->get(L"CTRL_DEFAULT"), texts->get(L"OK"),
                           texts->get(L"CANCEL")};
    ScreenCanvas::setFont(1);
    labelWidth = 0;
    // Without bitmap fonts there is nothing to measure with, and labelWidth stays 0.
    if (ScreenCanvas::fonts.isNull()) {
        return;
    }
    ZStringArrayPtr names = StringManager::split(labels[0], jchar(';'));
    for (int i = 0; i < names->length; i++) {
        int w = ScreenCanvas::stringWidth(names->get(i));
        if (w > labelWidth) {
            labelWidth = w;
        }
    }
    // labels[0] is the list already split above; the other three texts count towards the width as
    // well.
    for (int i = 1; i < 4; i++) {
        int w = ScreenCanvas::stringWidth(labels[i]);
        if (w > labelWidth) {
            labelWidth = w;
        }
    }
}

void CustomControls::readStore()
{
    ZRecordStorePtr store = ZRecordStore::openRecordStore(storeName, true);
    if (store->getNumRecords() <= 0) {
        loadDefaults();
        return;
    }
    // Records are numbered from 1 and only actions with a row use one up. With mask 5, action 0
    // reads record 1 and action 2 reads record 2, so a different mask changes which record belongs
    // to which action.
    int id = 1;
    for (int a = 0; a < 16; a++) {
        ZintArrayPtr row = keyTable->get(a);
        if (row.isNull()) {
            continue;
        }
        ZbyteArrayPtr record = store->getRecord(id);
        ZDataInputStreamPtr in = new ZDataInputStream(new ZByteArrayInputStream(record));
        for (int k = 0; k < keysPerAction; k++) {
            row->data[k] = in->readInt();
        }
        id += 1;
    }
}

ZintArray2dPtr CustomControls::load()
{
    try {
        readStore();
    } catch (ZExceptionBase* e) {
        if (!e->isA(ZExceptionBase::Exception)) {
            throw;
        }
        delete e;
        // A failure may come after some rows were read; the defaults replace every row, so no
        // mixture remains.
        loadDefaults();
    }
    return keyTable;
}

void CustomControls::loadDefaults()
{
    ScreenCanvasPtr canvas = ScreenCanvas::instance;
    if (canvas.isNull()) {
        throw new ZExceptionBase(ZExceptionBase::NullPointerException);
    }
    for (int a = 0; a < 16; a++) {
        if (keyTable->get(a)) {
            keyTable->set(a, zdr::microedition::lcdui::ZCanvas::getDefaultKeys(a, keysPerAction));
        }
    }
}

}  // namespace gamelib
