/*
 * Maps each Picture to its table and field, and clears a picture by loading the blank file into
 * that field.
 */
#include "masterdata/picture_target.h"

#include "core/dm_lt.h"
#include "core/paths.h"

namespace tv {

PictureTarget pictureTarget(DmLt& dm, Picture picture) {
    // Every value other than Logo, which is Signature, goes to the organisation's
    // unterschrift_graph.
    if (picture == Picture::Logo)
        return {dm.t_stamm, QStringLiteral("logo")};
    return {dm.t_mandant, QStringLiteral("unterschrift_graph")};
}

void clearPicture(DmLt& dm, Picture picture) {
    const PictureTarget target = pictureTarget(dm, picture);
    target.table->loadPictureFromFile(target.field,
                                      joinPath(dm.ctx_std_report_dir, QStringLiteral("\\leer.bmp")));
}

} // namespace tv
