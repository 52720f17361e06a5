// The cut point of the flat-base cut.
#include "render/flat_base_cut.h"

MeshVertex CutPoint(const MeshVertex& high, const MeshVertex& middle, const MeshVertex& low) {
    const double za = high.value, zb = middle.value, zc = low.value;
    const double xa = high.x, ya = high.y, xc = low.x, yc = low.y;
    return {static_cast<float>(((xa - xc) * zb - xa * zc + xc * za) / (za - zc)),
            static_cast<float>(((ya - yc) * zb - ya * zc + yc * za) / (za - zc)), middle.value};
}
