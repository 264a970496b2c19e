#pragma once
// How many records of a table stand before its first free one. The
// experiment file stores exactly these; readers of a model (the tool's dump)
// count them the same way.
namespace mech {

class Model;

int LeadingObjects(const Model& m);
int LeadingPoints(const Model& m);
int LeadingMeasurements(const Model& m);
int LeadingNotes(const Model& m);
int LeadingMultiNotes(const Model& m);
int LeadingNails(const Model& m);
int LeadingPulleys(const Model& m);
int LeadingFunGraphs(const Model& m);

}  // namespace mech
