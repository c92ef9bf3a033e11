// Resource lookup: archive members under the name and under each resource
// folder, then files beside the program.
#include "GameLib.h"

#include "Z7zipInputStream.h"
#include "ZExceptionBase.h"
#include "ZFileInputStream.h"

namespace gamelib {

using zdr::io::Z7zipInputStream;
using zdr::io::ZFileInputStream;
using zdr::io::ZFileInputStreamPtr;
using zdr::io::ZInputStreamPtr;
using zdr::lang::ZExceptionBase;
using zdr::lang::ZStringArray;
using zdr::lang::ZStringArrayPtr;
using zdr::lang::ZStringPtr;
using zdr::microedition::lcdui::ZImage;
using zdr::microedition::lcdui::ZImagePtr;

namespace {

// Exceptions arrive as heap pointers, so whoever ends one must delete it. Other families than
// Exception are thrown on with the same pointer, which leaves the deletion to the next handler.
void dropException(ZExceptionBase* e)
{
    if (!e->isA(ZExceptionBase::Exception)) {
        throw e;
    }
    delete e;
}

// Drops one slash at most: "/a" becomes "a", "//a" becomes "/a".
ZStringPtr withoutLeadingSlash(ZStringPtr name)
{
    return name->startsWith(ZStringPtr(L"/")) ? name->substring(1) : name;
}

// The name itself, then the name under each resource folder, in order.
ZStringArrayPtr candidatesOf(ZStringPtr name)
{
    ZStringArray* dirs = GameLib::resourceDirs.get();
    int folders = dirs == nullptr ? 0 : dirs->length;
    ZStringArrayPtr result = new ZStringArray(folders + 1);
    result->at(0) = name;
    for (int i = 0; i < folders; i++) {
        // No separator is added, so a folder entry must end in its own: with folders "p/" and
        // "q/", name "x" gives "x", "p/x", "q/x".
        result->at(i + 1) = dirs->get(i) + name;
    }
    return result;
}

}  // namespace

// Tries every candidate in the archive before the first file, so a member under the last folder
// still beats a file with the plain name. Null means that nothing could be opened.
ZInputStreamPtr GameLib::openResource(ZStringPtr name)
{
    ZStringArrayPtr candidates = candidatesOf(withoutLeadingSlash(name));
    for (int i = 0; i < candidates->length; i++) {
        ZStringPtr candidate = candidates->get(i);
        // A size of 0 counts as found, so an empty member also ends the search.
        if (Z7zipInputStream::getMemberSize(candidate) >= 0) {
            try {
                return Z7zipInputStream::open(candidate);
            } catch (ZExceptionBase* e) {
                dropException(e);
                // A member that exists but fails to open ends the lookup; neither later candidates
                // nor files are tried.
                return ZInputStreamPtr();
            }
        }
    }
    for (int i = 0; i < candidates->length; i++) {
        ZStringPtr candidate = candidates->get(i);
        ZStringPtr path = candidate->startsWith(ZStringPtr(L"/")) ? candidate : ZStringPtr(L"/") + candidate;
        try {
            return ZFileInputStream::open(path);
        } catch (ZExceptionBase* e) {
            // A failed open is how this loop learns that a file is absent, so it goes on to the
            // next candidate.
            dropException(e);
        }
    }
    return ZInputStreamPtr();
}

ZStringPtr GameLib::findMember(ZStringPtr name)
{
    ZStringArrayPtr candidates = candidatesOf(withoutLeadingSlash(name));
    for (int i = 0; i < candidates->length; i++) {
        if (Z7zipInputStream::getMemberSize(candidates->get(i)) >= 0) {
            return candidates->get(i);
        }
    }
    return ZStringPtr();
}

int GameLib::getResourceSize(ZStringPtr name)
{
    try {
        return Z7zipInputStream::getMemberSize(name);
    } catch (ZExceptionBase* e) {
        dropException(e);
    }
    ZFileInputStreamPtr file = ZFileInputStream::open(name);
    int size = file->available();
    file->close();
    return size;
}

void GameLib::closeQuietly(ZInputStreamPtr stream)
{
    if (stream.isNull()) {
        return;
    }
    try {
        stream->close();
    } catch (ZExceptionBase* e) {
        dropException(e);
    }
}

ZStringPtr GameLib::findPictureMember(ZStringPtr name)
{
    static const wchar_t* const kExtensions[] = {L".png", L".jpg"};
    ZStringArrayPtr candidates = candidatesOf(withoutLeadingSlash(name));
    for (int i = 0; i < candidates->length; i++) {
        for (const wchar_t* extension : kExtensions) {
            // Both extensions are tried before the next folder, so "x.jpg" under the plain name
            // wins over "x.png" in a folder.
            ZStringPtr member = candidates->get(i) + extension;
            if (Z7zipInputStream::getMemberSize(member) >= 0) {
                return member;
            }
        }
    }
    return ZStringPtr();
}

// Null covers both a missing picture and one that fails to decode, so callers such as
// ImageFont::load need a single check.
ZImagePtr GameLib::openImage(ZStringPtr name)
{
    ZStringPtr member = findPictureMember(name);
    if (member.isNull()) {
        return ZImagePtr();
    }
    try {
        return ZImage::createImage(member, 0);
    } catch (ZExceptionBase* e) {
        dropException(e);
        return ZImagePtr();
    }
}

}  // namespace gamelib
