#pragma once
// What the scene manager holds besides pictures: the text annotations and
// curves of the documents, and the undo history of the editing.
#include "circuit/documents/curve.h"
#include "circuit/documents/text_annotation.h"
#include "circuit/scene/history.h"
