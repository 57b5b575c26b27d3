/*
 * Registers pictures as a player function with its context, and plays them by handle. Each entry
 * also loads the player's module again by file name, which holds a loader reference until the
 * entry is removed.
 */
#include "platform/metafile.h"

#include "platform/handle_table.h"
#include "platform/module.h"

struct GdiMetafile {
    // Declared first so that it is destroyed last: the context's release function may lie in this
    // module and must still be loaded when it runs.
    platform::LoadedModule code;
    MetafilePlayer play;
    std::shared_ptr<void> context;
};

namespace {

using Metafiles = platform::HandleTable<GdiMetafile>;

}  // namespace

HENHMETAFILE CreateEnhMetaFile(MetafilePlayer play, void* context, void (*release)(void*)) {
    if (!play) return nullptr;
    auto metafile = std::make_unique<GdiMetafile>();
    metafile->code.reset(LoadLibrary(GetModuleFileName(platform::ModuleContaining(reinterpret_cast<void*>(play)))));
    metafile->play = play;
    // A shared pointer runs its deleter even for a null context, so `release` is called then too.
    metafile->context.reset(context, [release](void* released) {
        if (release) release(released);
    });
    return Metafiles::Instance().Add(std::move(metafile));
}

bool PlayEnhMetaFile(const DIBSECTION& target, HENHMETAFILE metafile, const RECT& frame) {
    // Played outside the table's lock, because a picture may play others.
    const auto [play, context] = Metafiles::Instance().With(
        metafile, [](const GdiMetafile& found) { return std::pair(found.play, found.context); });
    // The player is null when the handle is not live, because With then gives a zero value.
    if (play) play(context.get(), target, frame);
    return play != nullptr;
}

bool DeleteEnhMetaFile(HENHMETAFILE metafile) {
    return Metafiles::Instance().Remove(metafile) != nullptr;
}

std::size_t platform::LiveMetafileCount() {
    return Metafiles::Instance().Count();
}
