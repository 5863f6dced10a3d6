#pragma once
// The record as it stands when a stage of the first garage's tutorial begins:
// what the player has bought by then. The tutorial tests and the tutorial
// screenshots start a stage from it.

struct SaveData;

// Writes the stage and what is bought by its start into a new record.
void RecordAtTutorialStage(SaveData& data, int stage);
