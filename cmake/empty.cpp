// Source of folders that have no code of their own yet.
