#!/usr/bin/env bash
# The Kubernetes Indexed Job (batch/kubernetes-job.yaml) and the Slurm job
# array (batch/slurm-array.sh): their syntax, what a scheduler reads of them,
# and the very command each runs per index, run here for two indexes.
# `kubectl apply --dry-run=client` needs an API server even so (to map the
# kind to its resource): where none answers, the manifest is read with
# Python's YAML reader and its fields checked one by one.
# Usage: cluster_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: cluster_test.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/common.sh"
manifest=$repo/batch/kubernetes-job.yaml
slurm=$repo/batch/slurm-array.sh

make_shows "$work/data/shows" 3
# A folder whose name sorts first but is hidden is no show.
mkdir "$work/data/shows/.trash"
[ "$(reelcraft-batch count "$work/data/shows")" = 3 ] || fail "reelcraft-batch count"

# The manifest.
if kubectl version --request-timeout=5s > /dev/null 2>&1; then
  kubectl apply --dry-run=client --validate=false -f "$manifest" || fail "kubectl dry run"
fi
python3 - "$manifest" > "$work/args" << 'EOF' || fail "the manifest is not an Indexed Job"
import sys, yaml
documents = list(yaml.safe_load_all(open(sys.argv[1])))
assert len(documents) == 1, "one document"
job = documents[0]
assert job["apiVersion"] == "batch/v1" and job["kind"] == "Job", "a batch/v1 Job"
spec = job["spec"]
assert spec["completionMode"] == "Indexed", "Indexed"
assert isinstance(spec["completions"], int) and isinstance(spec["parallelism"], int)
pod = spec["template"]["spec"]
assert pod["restartPolicy"] in ("Never", "OnFailure")
assert pod["securityContext"]["runAsNonRoot"] is True
(container,) = pod["containers"]
assert container["image"] and all(isinstance(a, str) for a in container["args"])
volumes = {v["name"] for v in pod["volumes"]}
for mount in container["volumeMounts"]:
    assert mount["name"] in volumes, "volume " + mount["name"]
for variable in container.get("env", []):
    assert isinstance(variable["value"], str), variable["name"]
# The command, with the shared volume where the test keeps it.
data = next(m["mountPath"] for m in container["volumeMounts"] if m["name"] == "data")
print("\n".join(a.replace(data, "@DATA@") for a in container["args"]))
EOF
mapfile -t args < <(sed "s|@DATA@|$work/data|g" "$work/args")
# The one command the manifest's comment gives, up to kubectl.
start=$(sed -n 's/^#   \(sed .*\) | kubectl apply -f -$/\1/p' "$manifest")
[ -n "$start" ] || fail "the manifest names no command that starts it"
ln -s "$repo/batch" "$work/data/batch"
(cd "$work/data" && eval "$start") > "$work/started" || fail "the start command fails: $start"
rm "$work/data/batch"
grep -qx '  completions: 3' "$work/started" || fail "the start command does not set completions to 3"

for index in 0 1; do
  JOB_COMPLETION_INDEX=$index "${args[@]}" > /dev/null || fail "pod $index: ${args[*]}"
done
videos=$work/data/videos
[ "$(find "$videos" -maxdepth 1 -name '*.avi' -printf '%f\n' | sort | tr '\n' ' ')" = "show1.avi show2.avi " ] ||
  fail "pods 0 and 1 did not make exactly show1.avi and show2.avi"
JOB_COMPLETION_INDEX=3 "${args[@]}" 2> "$work/err" && fail "an index past the shows succeeded"
grep -q 'index 3: .* holds 3 shows' "$work/err" || fail "no message for an index past the shows"

# The Slurm script: its syntax, its directives before the first command (sbatch
# reads no further), and a task run as sbatch --array would.
bash -n "$slurm" || fail "the Slurm script's syntax"
awk '/^[^#]/ && !command { command = NR } /^#SBATCH/ && command { bad = 1 } END { exit bad }' "$slurm" ||
  fail "an #SBATCH line after the first command is ignored by sbatch"
rm -rf "$videos"
for task in 1 2; do
  SLURM_ARRAY_TASK_ID=$task SLURM_CPUS_PER_TASK=1 bash "$slurm" "$work/data/shows" "$videos" > /dev/null ||
    fail "Slurm task $task"
done
[ "$(find "$videos" -maxdepth 1 -name '*.avi' -printf '%f\n' | sort | tr '\n' ' ')" = "show2.avi show3.avi " ] ||
  fail "Slurm tasks 1 and 2 did not make exactly show2.avi and show3.avi"
bash "$slurm" "$work/data/shows" "$videos" 2> /dev/null && fail "the Slurm script ran outside a job array"
echo "the Kubernetes Job and the Slurm job array: checked, and run for two indexes"
