puts deep
