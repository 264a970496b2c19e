#pragma once
// The surroundings of an experiment: the pressure a partition side without a
// gas body feels, and the temperature the environment dialog shows.
namespace thermal {

struct Environment {
  double ambient_pressure = 101325.0;   // Pa
  double ambient_temperature = 293.15;  // K; nothing in the simulation reads it
};

// The surroundings of a vessel that no manager has taken in (tests, tools).
const Environment& DefaultEnvironment();

}  // namespace thermal
