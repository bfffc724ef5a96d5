#pragma once

#include "core/model/NifFile.h"
#include "core/model/NifStream.h"

// NiGeometryData's fields, which triangle shapes and particles share:
// vertex count, vertices, normals, bounding sphere, vertex colours and the
// UV sets. Into Keep (its first UV set only) when given, else read past.
// Returns the vertex count.
int ReadNifGeometryData(TNifStream& S, TNifGeometry* Keep);

// Makes a shape's data safe to draw: per-vertex arrays that do not match
// the vertices dropped, numbers that are not finite replaced
// (a vertex by the origin, a normal by +Z, a colour by white, UV by 0), and
// the triangles that use such a vertex or an index past the vertices left
// out.
void CheckNifGeometry(TNifGeometry& G);
