puts ran
